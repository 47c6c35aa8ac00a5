#!/usr/bin/env python3
"""Checks that the .cpp files of each folder can be compiled together.

The build compiles a folder's sources in batches (one unit includes several
files), so a name that one file defines for itself (in an anonymous namespace,
as a file-level `static`, or as a file-level `using` alias) is visible to the
files after it in its batch. Where another file of the folder mentions the
same name, the two can collide or, worse, one file's call can quietly pick the
other file's helper. This lists every such name; with --fix it renames the
file's own name with the file's stem (kTag in Foo.cpp becomes kFooTag), in
code only, never in strings or comments.

  python3 cmake/batch_check.py [--fix] [folder…]   (default: platform src tests tools)
Exit status 1 when something is listed and not fixed.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'sizeof', 'decltype', 'TEST', 'TEST_F', 'TEST_P',
            'operator', 'static_assert', 'alignof', 'noexcept', 'catch', 'new', 'delete', 'defined', 'main',
            'INSTANTIATE_TEST_SUITE_P', 'TYPED_TEST', 'TYPED_TEST_SUITE'}
IDENT = re.compile(r"[A-Za-z_]\w*")


SPECIAL = re.compile(r"""(?m)^[ \t]*\#[ \t]*include[^\n]*|//|/\*|(?<![\w])(?:u8|[uUL])?R"([^()\\\s]{0,16})\(|"|(?<![\w])'""")


def lex(src):
    """Yields (kind, text) pieces: 'code', 'string' or 'comment'."""
    i, n = 0, len(src)
    while i < n:
        m = SPECIAL.search(src, i)
        if not m:
            yield 'code', src[i:]
            return
        if m.start() > i:
            yield 'code', src[i:m.start()]
        tok = m.group(0)
        if tok.lstrip().startswith('#'):
            j = m.end()
            kind = 'comment'  # an include names a file, not code
        elif tok == '//':
            j = src.find('\n', m.start())
            j = n if j < 0 else j
            kind = 'comment'
        elif tok == '/*':
            j = src.find('*/', m.start() + 2)
            j = n if j < 0 else j + 2
            kind = 'comment'
        elif m.group(1) is not None:
            close = ')' + m.group(1) + '"'
            j = src.find(close, m.end())
            j = n if j < 0 else j + len(close)
            kind = 'string'
        else:
            j = m.end()
            while j < n and src[j] != tok and src[j] != '\n':
                j += 2 if src[j] == '\\' else 1
            j = min(j + 1, n)
            kind = 'string'
        yield kind, src[m.start():j]
        i = j


def blank(src):
    """The source with strings and comments turned into blanks of the same shape."""
    return ''.join(t if k == 'code' else re.sub(r"[^\n]", ' ', t) for k, t in lex(src))


def strip_templates(s):
    out, depth = [], 0
    for ch in s:
        if ch == '<':
            depth += 1
        elif ch == '>' and depth:
            depth -= 1
        elif depth == 0:
            out.append(ch)
    return ''.join(out)


def namespace_lines(code):
    """Yields (line, local) for each line that starts at namespace level: outside
    any function, class or initialiser. `local` says it is inside an anonymous
    namespace."""
    stack = []  # one entry per open brace: 'anon', 'named' or 'other'
    pending = ''
    for line in code.split('\n'):
        if all(k != 'other' for k in stack):
            yield line, 'anon' in stack
        for m in re.finditer(r"[{}]|[^{}]+", line):
            piece = m.group(0)
            if piece == '{':
                head = pending.rstrip()
                if re.search(r"(?:^|[\s;{}])namespace\s*$", head):
                    stack.append('anon')
                elif re.search(r"(?:^|[\s;{}])(?:inline\s+)?namespace\s+[\w:]+\s*$", head) or re.search(r'extern\s*$', head):
                    stack.append('named')
                else:
                    stack.append('other')
                pending = ''
            elif piece == '}':
                if stack:
                    stack.pop()
                pending = ''
            else:
                pending = (pending + ' ' + piece)[-200:]
        pending += ' '


def local_names(code):
    """Names defined at the file's own top level: anonymous namespaces, static, using aliases."""
    names = set()
    for line, anon in namespace_lines(code):
        line = line.strip()
        if not line or line[0] in '#}' or line.startswith(('namespace', 'template', 'using namespace', 'extern')):
            continue
        if not (anon or line.startswith('static ') or (line.startswith('using ') and '=' in line)):
            continue
        m = re.match(r"^using (\w+)\s*=", line)
        if m:
            names.add(m.group(1))
            continue
        m = re.match(r"^(?:struct|class|enum class|enum struct|enum|union)\s+(\w+)", line)
        if m:
            if not re.match(r"^\w+(?:\s+\w+)?\s+\w+\s*;\s*$", line):
                names.add(m.group(1))
            continue
        s = strip_templates(line)
        m = re.match(r"^[^=(]*?\b(\w+)\s*\(", s)
        if m and '=' not in s.split('(')[0]:
            before = s[:m.start(1)]
            if m.group(1) not in KEYWORDS and before.strip() and not before.rstrip().endswith('::'):
                names.add(m.group(1))
                continue
        m = re.match(r"^[^=(]*?\b(\w+)\s*(?:\[[^\]]*\])?\s*(?:=|\{|;)", s)
        if m:
            before = s[:m.start(1)]
            if m.group(1) not in KEYWORDS and before.strip() and not before.rstrip().endswith('::'):
                names.add(m.group(1))
    return names


def mentioned(code):
    """The identifiers a file names unqualified (not after '.', '->' or '::')."""
    return {m.group(1) for m in re.finditer(r"(?<![\w.>:])([A-Za-z_]\w*)", code)}


def stem(path):
    s = re.sub(r"[^A-Za-z0-9]", "", os.path.splitext(os.path.basename(path))[0])
    prefix = re.match(r"^[A-Z]{2,}(?=[A-Z][a-z])", s)
    if prefix and len(s) > len(prefix.group(0)) + 2:
        s = s[len(prefix.group(0)):]
    return s


def new_name(name, st):
    if name.startswith('k') and len(name) > 1 and name[1].isupper():
        return 'k' + st + name[1:]
    if name[0].isupper():
        return st + name
    return st[0].lower() + st[1:] + name[0].upper() + name[1:]


def rename(src, mapping):
    out = []
    for kind, text in lex(src):
        if kind != 'code':
            out.append(text)
            continue
        pieces, last = [], 0
        for m in IDENT.finditer(text):
            w = m.group(0)
            before = text[:m.start()].rstrip()
            if w in mapping and not before.endswith(('.', '->', '::')):
                pieces.append(text[last:m.start()] + mapping[w])
                last = m.end()
        pieces.append(text[last:])
        out.append(''.join(pieces))
    return ''.join(out)


def main(argv):
    fix = '--fix' in argv
    folders = [a for a in argv if not a.startswith('--')] or ['platform', 'src', 'tests', 'tools']
    by_dir = {}
    for folder in folders:
        for dp, _, files in os.walk(os.path.join(ROOT, folder)):
            if '/fuzz' in dp.replace(os.sep, '/'):
                continue  # one executable per file there
            for f in sorted(files):
                if f.endswith('.cpp'):
                    by_dir.setdefault(dp, []).append(os.path.join(dp, f))
    found = 0
    for dp, files in sorted(by_dir.items()):
        if len(files) < 2:
            continue
        code = {f: blank(open(f, encoding='utf-8', errors='replace').read()) for f in files}
        own = {f: local_names(code[f]) for f in files}
        named = {f: mentioned(code[f]) for f in files}
        for f in files:
            mapping = {}
            for name in sorted(own[f]):
                others = [g for g in files if g != f and name in named[g]]
                if not others:
                    continue
                definers = [g for g in files if name in own[g]]
                if all(name in own[g] for g in others) and f == definers[0]:
                    continue  # the others rename theirs
                mapping[name] = new_name(name, stem(f))
                found += 1
                print(f"{os.path.relpath(f, ROOT)}: '{name}' is its own, and "
                      f"{os.path.relpath(others[0], ROOT)} of its folder also names it"
                      + (f" -> {mapping[name]}" if fix else ""))
            if fix and mapping:
                src = open(f, encoding='utf-8').read()
                open(f, 'w', encoding='utf-8').write(rename(src, mapping))
    if found and not fix:
        print(f"{found} file-local name(s) shared within a folder: rename them, or run "
              "python3 cmake/batch_check.py --fix")
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
