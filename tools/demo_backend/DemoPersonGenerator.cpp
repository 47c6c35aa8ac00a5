/*
 * Makes up persons for the demo company from fixed tables by arithmetic on each person's number,
 * with no random source, so the same departments, count and mix give the same list.
 * withExtraPersons copies a data set, hands its orgs to generatedPersons and appends what comes
 * back. For each number, generatedPersons chooses one of three kinds of name, Latin, long or
 * ordinary, then derives the id, user name, token, phone, department and job title from that same
 * number. Nothing is kept between calls.
 */
#include "demo_backend/DemoPersonGenerator.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The four compound surnames must stay last: the varied long names leave out the table's last four
// entries. The size is written out, so with an entry too few the table would end in a null
// pointer.
constexpr std::array<const char*, 48> kDemoSurnames = {
    "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡", "郭",
    "何", "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹", "彭", "曾",
    "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡", "余", "杜", "叶", "程", "欧阳", "司马", "上官", "诸葛"};
constexpr std::array<const char*, 64> kDemoGivenCharacters = {
    "伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟", "涛", "明",
    "超", "秀", "霞", "平", "刚", "桂", "英", "华", "玉", "萍", "红", "鹏", "辉", "建", "国", "文",
    "新", "宇", "晨", "浩", "然", "子", "轩", "梓", "涵", "欣", "怡", "思", "雨", "嘉", "博", "俊",
    "峰", "婷", "雪", "琳", "晓", "东", "海", "波", "飞", "龙", "春", "燕", "亮", "林", "佳", "慧"};
// Names written out sound by sound (as names of other languages are), one
// syllable a character: their pinyin has many words, many of them the same.
constexpr std::array<const char*, 40> kDemoSoundCharacters = {
    "阿", "卜", "杜", "拉", "热", "合", "曼", "买", "提", "明", "尔", "古", "丽", "努", "艾", "克",
    "木", "斯", "依", "孜", "巴", "吐", "逊", "娜", "扎", "穆", "罕", "默", "德", "哈", "萨", "米",
    "尼", "亚", "江", "汗", "张", "山", "沙", "哲"};
// Such names have 8 to 32 characters.
constexpr unsigned kDemoSoundNameShortest = 8, kDemoSoundNameLongest = 32;

// Names in Latin letters: their pinyin is the name's words in lower case.
constexpr std::array<const char*, 24> kDemoLatinGiven = {
    "Anna",  "David", "Emma",    "James", "Linda",  "Michael", "Olivia", "Peter", "Sarah", "Thomas", "Yvonne", "Zoe",
    "Alice", "Brian", "Charles", "Diana", "Edward", "Grace",   "Henry",  "Irene", "Kevin", "Laura",  "Nathan", "Sophia"};
constexpr std::array<const char*, 20> kDemoLatinFamily = {
    "Smith", "Johnson", "Brown",  "Taylor", "Wilson", "Young",   "Zhang", "Hughes", "Walker", "Yates",
    "Adams", "Baker",   "Clarke", "Evans",  "Harris", "Jackson", "Lewis", "Morgan", "Parker", "Wright"};

constexpr std::array<const char*, 6> kDemoJobTitles = {"工程师", "高级工程师", "经理", "专员", "主管", "助理"};

std::string demoPersonPinyin(const std::string& name) {
  // The converter keeps other characters; words are lower case, one space apart.
  return platform::text::lowercase(platform::text::pinyin(name));
}

}  // namespace

namespace demo {

// Numbering starts afresh at each call, so two lists made with the same arguments hold the same
// ids. A count of zero or less gives an empty array.
platform::Value generatedPersons(const platform::Value& orgs, int count, const PersonMix& mix) {
  platform::Value out = platform::Value::array();
  if (count <= 0) return out;
  std::vector<std::pair<std::string, std::string>> departments;
  if (orgs.is_array())
    for (const platform::Value& o : orgs) {
      // An org without a text id and a text name is passed over.
      const platform::Value* id = platform::find(o, "id");
      const platform::Value* name = platform::find(o, "name");
      if (id && id->is_string() && name && name->is_string())
        departments.emplace_back(id->get<std::string>(), name->get<std::string>());
    }
  // One department must exist, because each person's is found with a remainder by the list's size.
  if (departments.empty()) departments.emplace_back("o1", "公司");
  for (int i = 0; i < count; ++i) {
    // A fixed stride through the tables: every count gives the same persons.
    unsigned n = static_cast<unsigned>(i);
    std::string name, pinyin;
    // A longNameEvery of 0 counts as 1, which keeps the remainder below defined; latinNameEvery
    // keeps its 0, which turns Latin names off.
    const unsigned longEvery = std::max(mix.longNameEvery, 1u), latinEvery = mix.latinNameEvery;
    // Latin names fall in the middle of each stretch and long ones at its end: with 10 and 50,
    // numbers 5, 15, 25 are Latin and 49, 99 long. Where both would fall on one number, Latin
    // wins.
    if (latinEvery && n % latinEvery == latinEvery / 2) {
      const unsigned k = n / latinEvery;
      name = std::string(kDemoLatinGiven[(k * 5) % kDemoLatinGiven.size()]) + " ";
      // The middle name never repeats the first: k * 5 and k * 11 + 3 differ in parity, and the
      // table's even size keeps that. For k = 1 the entries are 5, 14 and 7: "Michael Charles
      // Hughes".
      if (k % 4 == 1) name += std::string(kDemoLatinGiven[(k * 11 + 3) % kDemoLatinGiven.size()]) + " ";
      name += kDemoLatinFamily[(k * 7 + k / 24) % kDemoLatinFamily.size()];
      pinyin = platform::text::lowercase(name);
    } else if (n % longEvery == longEvery - 1) {
      const unsigned k = n / longEvery;
      // The remainder by 25 gives lengths 8 to 32: k = 0 has 8 characters, k = 1 has 15, k = 4 has
      // 11. As 7 and 25 share no factor, 25 long names in a row have 25 different lengths.
      const unsigned length = kDemoSoundNameShortest + (k * 7) % (kDemoSoundNameLongest - kDemoSoundNameShortest + 1);
      for (unsigned c = 0; c < length; ++c) {
        if (!mix.variedLongNames) {
          name += kDemoSoundCharacters[(k * 11 + c * c * 3 + c * (k % 7 + 1)) % kDemoSoundCharacters.size()];
          continue;
        }
        // A fixed mix of the person's number and the place: the same count
        // gives the same names.
        uint64_t h = (uint64_t{n} << 8 | c) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        // The three tables count as one of 40 + 64 + 44 = 148 characters. Leaving out the compound
        // surnames keeps each pick at one character, so the name has exactly `length` of them. A
        // pick of 110 becomes 70 after the first table, then 6 in the surnames: "黄".
        const size_t all = kDemoSoundCharacters.size() + kDemoGivenCharacters.size() + kDemoSurnames.size() - 4;
        size_t pick = static_cast<size_t>(h % all);
        if (pick < kDemoSoundCharacters.size()) name += kDemoSoundCharacters[pick];
        else if ((pick -= kDemoSoundCharacters.size()) < kDemoGivenCharacters.size()) name += kDemoGivenCharacters[pick];
        else name += kDemoSurnames[pick - kDemoGivenCharacters.size()];
      }
    } else {
      // Number 0 gives "王伟" and number 1 "赵娟晨"; each number divisible by 3 has a single given
      // character. The n / 48 below shifts the given names after each full round of surnames.
      name = kDemoSurnames[(n * 7) % kDemoSurnames.size()];
      name += kDemoGivenCharacters[(n * 13 + n / 48) % kDemoGivenCharacters.size()];
      if (n % 3 != 0) name += kDemoGivenCharacters[(n * 29 + n / 64 + 5) % kDemoGivenCharacters.size()];
    }
    const auto& department = departments[n % departments.size()];
    char id[16], phone[16];
    // The number is padded to six digits, as in "x000001", and simply grows longer past 999999;
    // the buffer has room for the longest unsigned number.
    std::snprintf(id, sizeof id, "x%06u", n + 1);
    // Spread over the range as real numbers are (7919 is prime to 10^8, so
    // every person keeps a number of their own), not all sharing a prefix.
    std::snprintf(phone, sizeof phone, "139%08u", static_cast<unsigned>((n * 7919ull + 10007) % 100000000ull));
    // id + 1 steps over the "x", so "x000001" belongs to "user000001".
    std::string user = std::string("user") + (id + 1);
    out.push_back({{"id", id},
                   {"userName", user},
                   {"name", name},
                   {"token", std::string("demo-token-") + id},
                   {"orgId", department.first},
                   {"fullPinyin", pinyin.empty() ? demoPersonPinyin(name) : pinyin},
                   {"department", department.second},
                   {"jobTitle", kDemoJobTitles[n % kDemoJobTitles.size()]},
                   {"defaultPhone", phone},
                   {"email", user + "@lanhe.example.cn"},
                   {"photoUrl", ""},
                   {"status", 3}});
  }
  return out;
}

// The caller's data set is left as it is. Call this once per data set: a second call on the result
// would append the same ids again.
platform::Value withExtraPersons(const platform::Value& dataSet, int count) {
  platform::Value out = dataSet;
  if (count <= 0 || !out.is_object()) return out;
  // A "persons" that is not an array is replaced, and its value dropped, so that the appending
  // below has a list to work on.
  if (!out.contains("persons") || !out["persons"].is_array()) out["persons"] = platform::Value::array();
  platform::Value orgs = out.contains("orgs") ? out["orgs"] : platform::Value::array();
  for (auto& p : generatedPersons(orgs, count)) out["persons"].push_back(std::move(p));
  return out;
}

}  // namespace demo
