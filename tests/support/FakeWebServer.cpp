/*
 * Answers the demo's web pages from one fallback handler on a FakeServer, building the HTML anew
 * for each request. The constructor walks the data set once and fills a table from link path to
 * title and text, which the handler then reads without changing. The table is keyed by path alone,
 * so it does not depend on the port the server gets. Once the server has started and its base URL
 * is known, withWebBase gives a copy of the data set whose links lead here. Pages with buttons
 * embed the bridge script, which turns a click into a "lorvist:" navigation and shows the answer.
 */
#include "support/FakeWebServer.h"

#include "platform/core/Json.h"

#include <string_view>

namespace platform::testing {
namespace {

// The host the data set's links name; the run puts this server in its place.
constexpr std::string_view kDataSetWebHost = "http://127.0.0.1/";

// Works byte by byte, so UTF-8 text passes through unchanged. Single quotes are kept as they are,
// so the result fits element text but not an attribute written in single quotes.
std::string fakeWebEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Escapes the title itself but inserts the body as it is, so callers escape data texts before
// passing them in. The script goes into the head, so that LorvistJSBridge exists before a button
// of the body can be pressed.
std::string fakeWebPage(const std::string& title, const std::string& body, bool bridge) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
         "<title>" + fakeWebEscape(title) + "</title><style>body{font-family:sans-serif;margin:12px}"
         "button{display:block;margin:4px 0;width:100%;font-size:15px}#answers{font-size:11px;white-space:pre-wrap;overflow-wrap:anywhere;word-break:break-all}"
         "</style>" + (bridge ? "<script>" + FakeWebServer::bridgeScript() + "</script>" : std::string()) +
         "</head><body>" + body + "</body></html>";
}

FakeServer::Response fakeWebHtml(const std::string& page) { return FakeServer::text(page, 200, "text/html; charset=utf-8"); }

// The path of a data set link ("/news/0-0.html" of "http://127.0.0.1/news/0-0.html?x#y").
std::string fakeWebPathOf(std::string_view link) {
  // The link must begin with the data set's host. Cutting at index 16 of that 17-character prefix
  // keeps its last slash as the first character of the path.
  std::string_view rest = link.substr(kDataSetWebHost.size() - 1);
  rest = rest.substr(0, rest.find_first_of("?#"));
  return std::string(rest);
}

// Every link of the data set to its host, with the title and text of the
// object that names it (an article, a shared link, a menu entry) where it
// has them; links inside texts get none.
void fakeWebCollectArticles(const Value& v, Value& articles) {
  // A missing field and one that is not a string both read as empty, so the code below tests for
  // empty alone.
  auto fieldText = [&](const char* key) {
    const Value* t = find(v, key);
    return t && t->is_string() ? t->get<std::string>() : std::string();
  };
  if (v.is_string()) {
    const std::string& s = v.get<std::string>();
    for (size_t at = s.find(kDataSetWebHost); at != std::string::npos; at = s.find(kDataSetWebHost, at + 1)) {
      // A link inside a text ends at white space, a quote or an angle bracket, or with the text
      // itself when none of these follows.
      const size_t end = s.find_first_of(" \t\n\"'<>", at);
      const std::string path = fakeWebPathOf(std::string_view(s).substr(at, end == std::string::npos ? std::string::npos : end - at));
      // An empty entry is enough for the page to be served. An existing entry stays, because an
      // object is read before its members and may already have given this link its title.
      if (!articles.contains(path)) articles[path] = Value{{"title", ""}, {"text", ""}};
    }
  } else if (v.is_object()) {
    for (const char* key : {"url", "webpageUrl"}) {
      const std::string link = fieldText(key);
      if (!link.starts_with(kDataSetWebHost)) continue;
      std::string title = fieldText("title");
      if (title.empty()) title = fieldText("name");
      std::string text = fieldText("text");
      if (text.empty()) text = fieldText("content");
      const std::string path = fakeWebPathOf(link);
      // The first object with a title wins, and it also replaces an empty entry that a text left
      // earlier. An object with neither title nor name adds nothing here; its link gets an empty
      // entry when the walk below reaches the string itself.
      if (!title.empty() && (!articles.contains(path) || articles[path]["title"].get<std::string>().empty()))
        articles[path] = Value{{"title", title}, {"text", text}};
    }
    for (auto it = v.begin(); it != v.end(); ++it) fakeWebCollectArticles(*it, articles);
  } else if (v.is_array()) {
    for (const Value& e : v) fakeWebCollectArticles(e, articles);
  }
}

// Rewrites string values in place at any depth; the keys of objects are left alone.
void fakeWebReplaceNewsHost(Value& v, const std::string& base) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    const std::string to = base + "/";
    for (size_t at = s.find(kDataSetWebHost); at != std::string::npos; at = s.find(kDataSetWebHost, at + to.size()))
      s.replace(at, kDataSetWebHost.size(), to);
    v = s;
  } else if (v.is_object() || v.is_array()) {
    for (auto it = v.begin(); it != v.end(); ++it) fakeWebReplaceNewsHost(*it, base);
  }
}

// The light application's buttons: label, call name and its arguments (JSON).
struct FakeWebCall {
  const char* label;
  // Also becomes the id of the button, so it must differ from the other names here and from
  // "shareText" and "shareApp".
  const char* name;
  // Pasted unescaped into an onclick attribute in single quotes, so it must be a valid script
  // literal without a single quote.
  const char* args;
};
const FakeWebCall kFakeWebCalls[] = {
    {"网络类型", "getNetworkType", "{}"},
    {"我的信息", "getPersonInfo", "{}"},
    {"设置标题", "setWebViewTitle", "{\"title\":\"轻应用示例\"}"},
    {"隐藏标题", "hideWebViewTitle", "{}"},
    {"隐藏菜单", "hideOptionMenu", "{}"},
    {"显示菜单", "showOptionMenu", "{}"},
    {"选人（多选）", "selectPerson", "{\"isMulti\":true}"},
    {"选头像", "fetchAvatar", "{}"},
    {"选图片", "selectPic", "{}"},
    {"选文件", "selectFile", "{}"},
    {"看文件", "showFile", "{\"fileId\":\"d01\",\"fileName\":\"需求说明.docx\",\"fileExt\":\"docx\",\"fileSize\":\"20480\"}"},
    {"选组织", "selectOrg", "{\"isMulti\":true}"},
    {"选部门", "selectDepts", "{\"isMulti\":true}"},
    {"同事资料", "personInfo", "{\"openId\":\"open-p02\"}"},
    {"发起聊天", "chat", "{\"openId\":\"open-p02\"}"},
    {"新建会话", "localFunction", "{\"name\":\"createChat\"}"},
    {"打开应用", "gotoApp", "{\"data\":\"nosuchapp://open?url=http://127.0.0.1/download\"}"},
    {"切换工作圈", "switchCompany", "{\"eid\":\"10109\"}"},
    {"加入工作圈回调", "joinBandCallback", "{\"success\":false,\"errorCode\":1}"},
    {"社交分享", "socialShare", "{}"},
    {"待办", "pushToDoPage", "{}"},
    {"关闭", "close", "{}"},
};

}  // namespace

// Each call gets the next id, starting at 1, and becomes an address of four parts: call 3 of
// "chat" with {"openId":"open-p02"} is lorvist:chat:3:%7B%22openId%22%3A%22open-p02%22%7D.
// Encoding hides the colons of the arguments, so a split at colons stays clear. An answer, or 100
// ms without one, ends the busy state. A callback is removed before it runs, so a second answer to
// the same id is logged but calls nothing.
std::string FakeWebServer::bridgeScript() {
  return R"JS(
var LorvistJSBridge = {
  seq: 0, callbacks: {}, answers: [], busy: false, idle: 0,
  call: function (name, args, callback) {
    var id = ++this.seq;
    if (callback) this.callbacks[id] = callback;
    var address = 'lorvist:' + name + ':' + id + ':' + (args === undefined ? '' : encodeURIComponent(JSON.stringify(args)));
    // The page itself navigates when no call is on its way (the quickest);
    // a call right behind another one goes through a frame of its own, so
    // that neither navigation cancels the other.
    if (!this.busy) {
      this.busy = true;
      var self = this;
      this.idle = setTimeout(function () { self.busy = false; }, 100);
      window.location.href = address;
    } else {
      var frame = document.createElement('iframe');
      frame.style.display = 'none';
      frame.src = address;
      document.documentElement.appendChild(frame);
      setTimeout(function () { frame.parentNode.removeChild(frame); }, 0);
    }
    return id;
  },
  handleMessageFromJX: function (id, answer) {
    // An answer: the module has seen the calls before it.
    clearTimeout(this.idle);
    this.busy = false;
    this.answers.push({id: id, answer: answer});
    var log = document.getElementById('answers');
    if (log) log.textContent = id + ' ' + JSON.stringify(answer) + '\n' + log.textContent;
    var cb = this.callbacks[id];
    if (cb) { delete this.callbacks[id]; cb(answer); }
  }
};
)JS";
}

Value FakeWebServer::withWebBase(const Value& dataSet, const std::string& base) {
  Value out = dataSet;
  fakeWebReplaceNewsHost(out, base);
  return out;
}

FakeWebServer::FakeWebServer(const Value& dataSet) {
  fakeWebCollectArticles(dataSet, articles_);
  server_.setFallback([this](const FakeServer::Request& r) -> FakeServer::Response {
    if (r.method != "GET") return FakeServer::statusOnly(404);
    if (r.path.rfind("/news/", 0) == 0) {
      // Any path under "/news/" gets a page, with a general title when the table lacks it. Entries
      // are made with both title and text, so the fields are read without a check.
      const Value* a = find(articles_, r.path);
      const std::string title = a ? (*a)["title"].get<std::string>() : "公司新闻";
      const std::string text = a ? (*a)["text"].get<std::string>() : "";
      return fakeWebHtml(fakeWebPage(title, "<h2>" + fakeWebEscape(title) + "</h2><p>" + fakeWebEscape(text) +
                                                "</p><p>蓝河科技新闻中心。</p>", false));
    }
    // The prefix has 10 characters and ".html" has 5, so more than 15 means an id of at least one
    // character; "/lightapp/.html" is refused. The id itself is not compared, so other ids get the
    // same page.
    if (r.path.rfind("/lightapp/", 0) == 0 && r.path.size() > 15 && r.path.compare(r.path.size() - 5, 5, ".html") == 0) {
      std::string body = "<h3>轻应用示例</h3>";
      for (const auto& c : kFakeWebCalls)
        body += std::string("<button id=\"") + c.name + "\" onclick='LorvistJSBridge.call(\"" + c.name + "\"," + c.args +
                ")'>" + c.label + "</button>";
      // Asked for at each request, since the port is not known when the constructor sets this
      // handler up.
      const std::string callback = baseURL() + kShareCallbackPath;
      const std::string textShare = R"({"shareType":1,"appId":"lightapp","appName":"轻应用示例","text":"来自轻应用示例的一段文字"})";
      const std::string appShare =
          std::string(R"({"shareType":4,"appId":"lightapp","appName":"轻应用示例","title":"轻应用示例",)") +
          R"("content":"分享了轻应用示例","cellContent":"打开轻应用示例看看","sharedObject":"person","lightAppId":")" +
          kLightAppId + R"(","webpageUrl":")" + lightAppURL() + R"(","callbackUrl":")" + callback + R"("})";
      body += "<button id=\"shareText\" onclick='LorvistJSBridge.call(\"share\"," + textShare + ")'>分享文字</button>";
      body += "<button id=\"shareApp\" onclick='LorvistJSBridge.call(\"share\"," + appShare + ")'>分享应用</button>";
      // The script looks this element up when an answer arrives and puts the newest answer on top.
      body += "<div id=\"answers\"></div>";
      return fakeWebHtml(fakeWebPage("轻应用示例", body, true));
    }
    // The fixed pages come before the table, so a data set link to "/terms.html" shows this page.
    if (r.path == "/terms.html")
      return fakeWebHtml(fakeWebPage("iBrenx使用协议",
                                     "<h3>iBrenx使用协议</h3><p>欢迎使用本产品。使用即表示您同意以下条款……</p>"
                                     "<p>本协议由蓝河科技有限公司负责解释。</p>",
                                     false));
    if (r.path == "/invite.html")
      return fakeWebHtml(fakeWebPage("加入工作圈",
                                     "<h3>邀请您加入工作圈</h3><button id=\"join\" onclick='LorvistJSBridge.call("
                                     "\"joinBandCallback\",{\"success\":true,\"data\":{\"eId\":\"10109\"}})'>加入</button>"
                                     "<div id=\"answers\"></div>",
                                     true));
    // Any other page a link of the data set names.
    if (const Value* a = find(articles_, r.path)) {
      // A link found only inside a text has an empty title, so the page shows the company's name
      // instead.
      const std::string title = (*a)["title"].get<std::string>().empty() ? "蓝河科技" : (*a)["title"].get<std::string>();
      return fakeWebHtml(fakeWebPage(title, "<h2>" + fakeWebEscape(title) + "</h2><p>" +
                                                fakeWebEscape((*a)["text"].get<std::string>()) + "</p>", false));
    }
    return FakeServer::statusOnly(404);
  });
  // An exact route goes before the fallback, which would answer this POST with 404.
  server_.on("POST", kShareCallbackPath, [](const FakeServer::Request&) {
    return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", Value::object()}});
  });
}

std::string FakeWebServer::lightAppURL(const std::string& appId) const { return baseURL() + "/lightapp/" + appId + ".html"; }

}  // namespace platform::testing
