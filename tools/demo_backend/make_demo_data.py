#!/usr/bin/env python3
"""Writes the demo company of the run command's back end,
tools/demo_backend/data/demo-company.json. Run once and check the file in;
the output is the same on every run (a fixed seed).

"{pictures}" in a text stands for the picture server's base URL; the back end
puts the real one in when it loads the file.
"""
import datetime
import json
import os
import random

random.seed(20261216)
PICS = "{pictures}"

# (user name, name, pinyin, org id, job title)
PERSONS = [
    ("demo", "林晓明", "lin xiao ming", "o22", "移动开发工程师"),
    ("chenjianguo", "陈建国", "chen jian guo", "o10", "总经理"),
    ("wangli", "王丽", "wang li", "o10", "总经理助理"),
    ("zhaomin", "赵敏", "zhao min", "o10", "行政主管"),
    ("liuyang", "刘洋", "liu yang", "o20", "研发总监"),
    ("zhangwei", "张伟", "zhang wei", "o22", "移动开发组长"),
    ("lina", "李娜", "li na", "o22", "移动开发工程师"),
    ("sunhao", "孙浩", "sun hao", "o22", "移动开发工程师"),
    ("zhoujie", "周杰", "zhou jie", "o22", "界面设计师"),
    ("wuqiang", "吴强", "wu qiang", "o21", "平台架构师"),
    ("zhengxin", "郑欣", "zheng xin", "o21", "后端工程师"),
    ("huanglei", "黄磊", "huang lei", "o21", "后端工程师"),
    ("heping", "何平", "he ping", "o21", "运维工程师"),
    ("gaoyuan", "高远", "gao yuan", "o21", "数据库管理员"),
    ("luojing", "罗静", "luo jing", "o23", "测试组长"),
    ("xiefang", "谢芳", "xie fang", "o23", "测试工程师"),
    ("tangning", "唐宁", "tang ning", "o23", "测试工程师"),
    ("hanxue", "韩雪", "han xue", "o30", "市场总监"),
    ("fengtao", "冯涛", "feng tao", "o30", "品牌经理"),
    ("caolin", "曹琳", "cao lin", "o30", "市场专员"),
    ("dengchao", "邓超", "deng chao", "o30", "活动策划"),
    ("xuming", "许明", "xu ming", "o40", "销售总监"),
    ("shenlu", "沈璐", "shen lu", "o41", "华东区经理"),
    ("yangfan", "杨帆", "yang fan", "o41", "销售代表"),
    ("zhuhong", "朱红", "zhu hong", "o41", "销售代表"),
    ("qinlang", "秦朗", "qin lang", "o41", "售前工程师"),
    ("jiangtao", "蒋涛", "jiang tao", "o42", "华南区经理"),
    ("yuting", "余婷", "yu ting", "o42", "销售代表"),
    ("panyue", "潘越", "pan yue", "o42", "销售代表"),
    ("duwen", "杜文", "du wen", "o42", "客户经理"),
    ("songjia", "宋佳", "song jia", "o50", "人力资源经理"),
    ("tianye", "田野", "tian ye", "o50", "招聘专员"),
    ("fanbing", "范冰", "fan bing", "o50", "培训专员"),
    ("fangzhou", "方舟", "fang zhou", "o60", "财务经理"),
    ("shiyu", "石玉", "shi yu", "o60", "会计"),
    ("yaoqian", "姚倩", "yao qian", "o60", "出纳"),
    ("liangchen", "梁辰", "liang chen", "o20", "产品经理"),
    ("songyu", "宋宇", "song yu", "o20", "产品经理"),
    ("weidong", "魏东", "wei dong", "o21", "安全工程师"),
    ("kongling", "孔玲", "kong ling", "o23", "自动化测试工程师"),
]

ORGS = [
    ("o1", "蓝河科技", ""),
    ("o10", "总经办", "o1"),
    ("o20", "研发中心", "o1"),
    ("o21", "平台部", "o20"),
    ("o22", "移动开发部", "o20"),
    ("o23", "测试部", "o20"),
    ("o30", "市场部", "o1"),
    ("o40", "销售部", "o1"),
    ("o41", "华东区", "o40"),
    ("o42", "华南区", "o40"),
    ("o50", "人力资源部", "o1"),
    ("o60", "财务部", "o1"),
]
ORG_NAME = {o[0]: o[1] for o in ORGS}


def pid(i):
    return "p%02d" % (i + 1)


persons = []
for i, (user, name, pinyin, org, job) in enumerate(PERSONS):
    persons.append({
        "id": pid(i), "userName": user, "name": name, "fullPinyin": pinyin,
        "token": "demo-token-" + pid(i), "orgId": org, "department": ORG_NAME[org],
        "jobTitle": job, "defaultPhone": "1380000%04d" % (i + 1),
        "email": user + "@lanhe.example.cn",
        "photoUrl": "%s/pictures/120x120/avatar-%s.png" % (PICS, pid(i)),
        "status": 3,
    })
ME = "p01"

TEXTS = [
    "早上好", "收到", "好的，我看一下", "今天下午三点开会，别忘了", "这个问题我来跟进",
    "新版本已经提测了", "辛苦了！", "方案我已经发到邮箱了", "周五之前能完成吗？", "可以，没问题",
    "我在会议室，稍后回复", "客户那边反馈很好", "服务器已经更新完毕", "中午一起吃饭吗？", "明天见",
    "麻烦确认一下需求文档", "这周的周报记得提交", "测试环境又挂了", "已经修复，请再试一下", "谢谢！",
    "下周一出差去上海", "报销单已经提交", "这个设计稿挺好看的", "我同意这个方案", "需要再讨论一下",
]


class Clock:
    """Send times running forward from a start, a few minutes apart."""

    def __init__(self, day, hour):
        self.minutes = ((day - 1) * 24 + hour) * 60

    def next(self):
        self.minutes += random.randint(1, 25)
        d, rest = divmod(self.minutes, 24 * 60)
        h, m = divmod(rest, 60)
        return "2026-12-%02d %02d:%02d:%02d" % (d + 1, h, m, random.randint(0, 59))


counter = [0]


def msg_id():
    counter[0] += 1
    return "m%05d" % counter[0]


def message(sender, when, kind, index):
    """One message of a kind the IM records know (0 tip, 2 text, 3 voice,
    4 picture, 5 attachment notice, 6 news card, 7 shared link, 8 file)."""
    m = {"msgId": msg_id(), "fromUserId": sender, "sendTime": when, "msgType": kind}
    if kind == 2:
        text = random.choice(TEXTS)
        m.update(content=text, msgLen=len(text))
    elif kind == 0:
        m.update(content="%s 加入了会话" % persons[index % len(persons)]["name"], msgLen=0)
    elif kind == 3:
        seconds = random.randint(2, 40)
        m.update(content="[语音]", msgLen=seconds)
    elif kind == 4:
        m.update(content="[图片]", msgLen=0, param={"ext": "jpg", "name": "photo-%s.jpg" % m["msgId"]})
    elif kind == 5:
        m.update(content="请审批：差旅报销", msgLen=0, param={
            "billId": "B%04d" % index, "appid": "10101", "attachCount": 2,
            "attach": [{"name": "申请人", "value": persons[index % len(persons)]["name"]},
                       {"name": "金额", "value": "%d.00 元" % (300 + index * 17)}]})
    elif kind == 7:
        m.update(content="分享了一个链接", msgLen=0, param={
            "appId": "10102", "appName": "轻应用", "title": "季度产品发布会回顾",
            "content": "发布会的精彩内容都在这里", "thumbUrl": "%s/pictures/80x80/link-%d.jpg" % (PICS, index),
            "webpageUrl": "http://127.0.0.1/articles/%d.html" % index, "lightAppId": ""})
    elif kind == 8:
        picture = index % 2 == 0
        ext = "png" if picture else random.choice(["pdf", "docx", "xlsx", "pptx", "txt", "zip"])
        m.update(content="[文件]", msgLen=0, param={
            "file_id": "file%04d" % index, "name": ("截图%d" % index if picture else "资料%d" % index) + "." + ext,
            "uploadDate": when, "size": str(2048 + index * 311), "ext": ext, "appId": "", "appName": ""})
    return m


def conversation(group_id, name, kind, members, count, day, senders=None, kinds=None):
    clock = Clock(day, 9)
    messages = []
    senders = senders or members
    for i in range(count):
        k = kinds[i % len(kinds)] if kinds else random.choice([2] * 12 + [3, 4, 8])
        messages.append(message(random.choice(senders), clock.next(), k, counter[0]))
    return {"groupId": group_id, "groupName": name, "groupType": kind, "participantIds": members,
            "status": 3, "messages": messages}


def person(i):
    return persons[i]["id"]


groups = []
# One-to-one conversations of the demo user.
for n, (other, count, day) in enumerate([(5, 40, 10), (1, 18, 12), (14, 26, 13), (9, 22, 14), (17, 12, 15), (30, 15, 16)]):
    groups.append(conversation("g%02d" % (n + 1), persons[other]["name"], 1, [ME, person(other)], count, day))
# Group conversations.
groups.append(conversation("g07", "移动开发部", 2, [ME] + [person(i) for i in (4, 5, 6, 7, 8)], 48, 11))
# The demo user made this one, so its settings offer all a creator may do.
groups[-1]["creator"] = ME
groups.append(conversation("g08", "版本发布群", 2, [ME] + [person(i) for i in (4, 9, 10, 11, 12, 14, 15, 16, 36)], 40, 13,
                           kinds=[2, 2, 2, 0, 2, 8, 2, 4, 2, 3, 2, 7]))
groups.append(conversation("g09", "午饭小分队", 2, [ME, person(6), person(7), person(19), person(33)], 24, 15))
groups.append(conversation("g10", "蓝河全员", 2, [p["id"] for p in persons], 30, 14, kinds=[2, 2, 2, 4, 2, 0]))
# Notices from the approval system, each an attachment notice.
groups.append(conversation("g11", "审批助手", 2, [ME, person(2), person(33)], 10, 16, senders=[person(2), person(33)],
                           kinds=[5]))

# The company's public accounts; the first has a conversation of news cards.
def news(index, when):
    return {"msgId": msg_id(), "fromUserId": "JX-news", "sendTime": when, "msgType": 6, "content": "公司新闻",
            "msgLen": 0, "param": {"model": 2, "todoNotify": False, "list": [
                {"title": title, "text": "点击查看全文", "date": when[:10], "name": "%s/pictures/540x260/news-%d-%d.jpg" % (PICS, index, j),
                 "url": "http://127.0.0.1/news/%d-%d.html" % (index, j), "appid": ""}
                for j, title in enumerate(["蓝河科技荣获年度创新企业", "新办公楼下月启用", "年会节目征集开始"][: 1 + index % 3])]}}


clock = Clock(8, 10)
public_accounts = [
    {"id": "JX-news", "name": "公司新闻", "groupId": "pg01",
     "photoUrl": "%s/pictures/120x120/public-news.png" % PICS,
     "messages": [news(i, clock.next()) for i in range(12)] + [
         # A menu click the demo user sent to the account.
         {"msgId": msg_id(), "fromUserId": ME, "sendTime": clock.next(), "msgType": 9, "content": "最新动态",
          "msgLen": 0, "param": {"event": "click", "key": "latest-news"}}]},
    {"id": "JX-hr", "name": "人事通知", "groupId": "pg02",
     "photoUrl": "%s/pictures/120x120/public-hr.png" % PICS,
     "messages": [{"msgId": msg_id(), "fromUserId": "JX-hr", "sendTime": clock.next(), "msgType": 2,
                   "content": t, "msgLen": len(t)} for t in ["元旦放假安排已发布", "请各部门于本周五前提交年度考核表"]]},
]

# The public-account directory: who subscribes to what, which accounts the
# demo user manages, which are folded into the conversation list's public row,
# and two more accounts with one notice each: one the user may subscribe to
# (its conversation is hidden by the directory) and the service account,
# which cannot be left.
def add_directory_flags(accounts):
    flags = {"JX-news": {"subscribe": "1", "canUnsubscribe": "1", "manager": False, "fold": True},
             "JX-hr": {"subscribe": "1", "canUnsubscribe": "0", "manager": True, "fold": True}}
    for account in accounts:
        account.update(flags.get(account["id"], {}))
    def notice(sender, text):
        return {"msgId": msg_id(), "fromUserId": sender, "sendTime": clock.next(), "msgType": 2, "content": text,
                "msgLen": len(text)}
    accounts.append({"id": "JX-it", "name": "信息中心", "groupId": "pg03",
                     "photoUrl": "%s/pictures/120x120/public-it.png" % PICS,
                     "messages": [notice("JX-it", "本周六晚十点系统停机维护")],
                     "subscribe": "0", "canUnsubscribe": "1", "manager": False, "fold": False})
    accounts.append({"id": "JX-10000", "name": "服务助手", "groupId": "pg04",
                     "messages": [notice("JX-10000", "欢迎使用蓝河移动办公")],
                     "subscribe": "1", "canUnsubscribe": "0", "manager": False, "fold": False})


add_directory_flags(public_accounts)


# Microblog statuses with pictures and comments.
STATUS_TEXTS = [
    "今天的发布会很成功，感谢大家的努力！", "新办公室的风景真不错", "分享一篇关于移动开发的好文章",
    "周末团建照片来啦", "第四季度目标达成，继续加油", "欢迎新同事加入研发中心", "客户拜访顺利结束",
    "年会节目排练中", "今天学到了新的测试方法", "下午茶时间到", "项目上线倒计时三天", "感谢市场部的支持",
]
COMMENT_TEXTS = ["赞！", "辛苦了", "太棒了", "学习了", "照片拍得真好", "加油加油", "同感", "期待"]
DAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]


def created_at(day, hour, minute):
    # 2026-12-01 is a Tuesday.
    return "%s Dec %02d %02d:%02d:00 +0800 2026" % (DAYS[(day - 1 + 1) % 7], day, hour, minute)


statuses = []
for i in range(36):
    author = persons[(i * 7) % len(persons)]["id"]
    day, hour, minute = 1 + i // 3, 9 + (i * 5) % 9, (i * 13) % 60
    pictures = []
    for j in range(i % 4):
        name = "status-%02d-%d" % (i + 1, j)
        pictures.append({"thumbnail_pic": "%s/pictures/120x120/%s.jpg" % (PICS, name),
                         "bmiddle_pic": "%s/pictures/440x330/%s.jpg" % (PICS, name),
                         "original_pic": "%s/pictures/1280x960/%s.jpg" % (PICS, name)})
    comments = []
    for j in range(i % 5):
        commenter = persons[(i + j * 3 + 1) % len(persons)]["id"]
        comments.append({"id": "c%03d-%d" % (i + 1, j), "userId": commenter,
                         "text": COMMENT_TEXTS[(i + j) % len(COMMENT_TEXTS)],
                         "created_at": created_at(day, min(hour + 1 + j // 2, 23), (minute + 7 * (j + 1)) % 60)})
    statuses.append({"id": "s%03d" % (i + 1), "userId": author, "text": STATUS_TEXTS[i % len(STATUS_TEXTS)],
                     "created_at": created_at(day, hour, minute), "source": "dazarur", "like_count": (i * 3) % 11,
                     "reply_count": len(comments), "pictures": pictures, "comments": comments})
statuses.reverse()  # newest first, as timelines answer

# The conversation list's share: older conversations, so that the list pages
# past its first 20 rows, and two pinned ones (status bit 0x04).
def add_timeline_conversations(groups):
    for n, (other, day) in enumerate([(20, 1), (21, 2), (22, 2), (23, 3), (24, 3), (25, 4), (26, 5), (27, 5), (28, 6)]):
        groups.append(conversation("g%02d" % (12 + n), persons[other]["name"], 1, [ME, person(other)], 3, day,
                                   kinds=[2]))
    for n, (name, members, day) in enumerate([("周末羽毛球", (3, 13, 29), 4), ("新人培训", (31, 32, 34, 35), 6),
                                              ("技术分享会", (4, 6, 8, 37, 38), 7)]):
        groups.append(conversation("g%02d" % (21 + n), name, 2, [ME] + [person(i) for i in members], 4, day,
                                   kinds=[2, 2, 4]))
    for g in groups:
        if g["groupId"] in ("g07", "g01"):
            g["status"] = 3 | 0x04


add_timeline_conversations(groups)

data = {
    "company": {"eid": "102", "name": "蓝河科技有限公司", "cust3gNo": "102"},
    "cloud": {"password": "demo1234", "clientId": "10200", "appId": 101, "instanceName": "lanhe",
              "welcome": "欢迎使用蓝河移动办公", "jxOpen": "1", "wbNetworkId": "n102"},
    "orgs": [{"id": o, "name": n, "parentId": p} for o, n, p in ORGS],
    "persons": persons,
    "publicAccounts": public_accounts,
    "groups": groups,
    "microblog": {"statuses": statuses},
    "documents": {
        "boxes": [{"id": "b1", "name": "项目资料", "parentId": ""}, {"id": "b2", "name": "制度文件", "parentId": ""},
                  {"id": "b3", "name": "设计稿", "parentId": "b1"}],
        "files": [
            {"fileId": "f1", "fileName": "移动办公方案", "ext": "pdf", "docBoxId": "b1", "content": "%PDF-1.4 demo plan"},
            {"fileId": "f2", "fileName": "版本排期", "ext": "xlsx", "docBoxId": "b1", "content": "demo schedule"},
            {"fileId": "f3", "fileName": "考勤制度", "ext": "docx", "docBoxId": "b2", "content": "demo rules"},
            {"fileId": "f4", "fileName": "报销制度", "ext": "docx", "docBoxId": "b2", "content": "demo expenses"},
            {"fileId": "f5", "fileName": "首页设计", "ext": "txt", "docBoxId": "b3", "content": "demo design notes"}]},
}


def add_other_companies(data):
    """The demo user's other work circles for the left menu's company list:
    a second company already joined and one waiting for its administrator,
    and microblog notices in the joined one so that the top-left badge has
    something to count."""
    data["otherCompanies"] = [
        {"eid": "103", "name": "蓝河云服务有限公司", "wbNetworkId": "n103", "status": 1},
        {"eid": "104", "name": "蓝河创新研究院", "wbNetworkId": "n104", "status": 3},
    ]
    data["unread"] = {
        "p01": {"public_statuses": 3, "friends_statuses": 1, "mentions": 2, "comments": 1, "dm": 1, "followers": 0,
                "inbox": {"total": 4}, "todo": {"unreadCount": 2}, "invite": {"undoCount": 0},
                "lastMessageType": "Mention", "lastMessageUserName": PERSONS[1][1],
                "communityNotices": {data["company"]["eid"]: 4, "103": 3}},
    }

add_other_companies(data)


def add_chat_showcase(data):
    """What the chat screen draws beyond plain messages, appended after the
    rest: the to-do conversation (group type 8 with the to-do account
    "JX-10001"; the conversation list never shows it), news cards of models 1
    with buttons, 3 and 4 in 公司新闻, a one-attachment card in 审批助手, and in
    移动开发部 a link whose title equals its content and a join-group link."""
    clock = Clock(1, 8)
    def todo(status, title, fields, opinion=None, sysfrom="OA"):
        param = {"model": 1, "todoNotify": True, "sysfrom": sysfrom,
                 "list": [{"title": title, "text": title, "date": "2026-12-01", "name": "", "url": "", "appid": "10103"}]}
        for n, value in enumerate(fields):
            param["field%d" % (n + 1)] = value
        if opinion is not None:
            param["opinion"] = opinion
        return {"msgId": msg_id(), "fromUserId": "JX-10001", "sendTime": clock.next(), "msgType": 6, "content": title,
                "msgLen": 0, "todoStatus": status, "param": param}
    todos = [
        todo("undo", "差旅报销待审批", [persons[5]["name"], "2026-12-01", "¥1,280.00", "业务：上海客户拜访", "", "收款：招商银行"]),
        todo("undo", "采购申请待审批", [persons[9]["name"], "2026-12-01", "", "业务：测试手机两台", "付款：对公转账", ""]),
        todo("done", "请假申请已处理", [persons[14]["name"], "2026-12-01"], opinion="同意"),
        todo("done", "加班申请已处理", [persons[17]["name"], "2026-12-01"], opinion="驳回"),
        todo("done", "用章申请已处理", [persons[1]["name"], "2026-12-01"], opinion=""),
        todo("", "年度考核通知", []),
    ]
    data["groups"].append({"groupId": "g40", "groupName": "待办", "groupType": 8, "participantIds": [ME, "JX-10001"],
                           "status": 3, "messages": todos})

    accounts = {a["id"]: a for a in data["publicAccounts"]}
    news_messages = accounts["JX-news"]["messages"]
    news_clock = Clock(16, 8)
    def card(model, articles):
        return {"msgId": msg_id(), "fromUserId": "JX-news", "sendTime": news_clock.next(), "msgType": 6,
                "content": "公司新闻", "msgLen": 0, "param": {"model": model, "todoNotify": False, "list": articles}}
    def article(title, text, picture, n, buttons=None):
        a = {"title": title, "text": text, "date": "2026-12-16", "name": picture,
             "url": "http://127.0.0.1/news/card-%d.html" % n, "appid": ""}
        if buttons is not None:
            a["button"] = buttons
        return a
    accounts["JX-news"]["messages"] += [
        card(1, [article("年终总结会通知", "本周五下午三点在大会议室召开年终总结会，请准时参加。", "", 1, buttons=[
            {"title": "参加", "event": "join-meeting", "url": "", "appid": ""},
            {"title": "请假", "event": "leave-meeting", "url": "", "appid": ""},
            {"title": "详情", "event": "", "url": "http://127.0.0.1/news/meeting.html", "appid": ""}])]),
        card(3, [article("本周要闻", "本周要闻", "%s/pictures/540x260/weekly-0.jpg" % PICS, 2)] +
             [article("要闻%d" % j, "第%d条：研发中心季度进展" % j,
                      "%s/pictures/146x112/weekly-%d.jpg" % (PICS, j) if j % 2 else "", 2 + j) for j in (1, 2, 3)]),
        card(4, [article("新产品发布", "移动办公新版本正式发布，欢迎体验。", "%s/pictures/540x260/launch.jpg" % PICS, 6,
                         buttons=[{"title": "立即体验", "event": "", "url": "http://127.0.0.1/news/launch.html", "appid": ""}])]),
        card(4, [article("食堂菜单", "下周食堂菜单已更新。", "", 7)]),
    ]

    def after(messages, minutes):
        last = max(m["sendTime"] for m in messages)
        when = datetime.datetime.strptime(last, "%Y-%m-%d %H:%M:%S") + datetime.timedelta(minutes=minutes)
        return when.strftime("%Y-%m-%d %H:%M:%S")

    by_id = {g["groupId"]: g for g in data["groups"]}
    approvals = by_id["g11"]["messages"]
    approvals.append({"msgId": msg_id(), "fromUserId": person(2), "sendTime": after(approvals, 5), "msgType": 5,
                      "content": "请审批：会议室预订", "msgLen": 0,
                      "param": {"billId": "B9001", "appid": "10101", "attachCount": 1,
                                "attach": [{"name": "查看预订详情", "value": "大会议室"}]}})
    dev = by_id["g07"]["messages"]
    dev.append({"msgId": msg_id(), "fromUserId": person(5), "sendTime": after(dev, 3), "msgType": 7,
                "content": "移动开发规范", "msgLen": 0, "param": {
                    "appId": "", "appName": "", "title": "移动开发规范", "content": "移动开发规范",
                    "thumbUrl": "%s/pictures/80x80/link-rules.jpg" % PICS,
                    "webpageUrl": "http://127.0.0.1/articles/rules.html", "lightAppId": ""}})
    dev.append({"msgId": msg_id(), "fromUserId": person(4), "sendTime": after(dev, 2), "msgType": 7,
                "content": "入群申请", "msgLen": 0, "param": {
                    "appId": "", "appName": "", "title": "入群申请", "content": "%s申请加入移动开发部" % persons[20]["name"],
                    "thumbUrl": "",
                    # group name, creator (the user, who answers it), group, applicant, company, text
                    "webpageUrl": "vaporden://addgroup,移动开发部,%s,g07,%s,%s,%s申请加入移动开发部" % (
                        ME, person(20), data["company"]["eid"], persons[20]["name"]),
                    "lightAppId": ""}})


add_chat_showcase(data)

def add_imported_persons(data):
    """Persons the company imported without an account: their numbers sign
    up through the phone flow (the sign-in screen's number check answers
    that the number has no account yet)."""
    data["importedPersons"] = [
        {"name": "周新", "phone": "13900000001"},
        {"name": "钱晨", "phone": "13900000002"},
    ]

add_imported_persons(data)

def add_what_a_user_expects(data):
    """Unread messages in several conversations, so that badges show and
    "标为已读" is offered (counts per person, the demo user's here), and a
    news card after the menu click of 公司新闻, so that its row has a
    preview. Appended after everything drawn at random, so the rest of the
    file stays as it was."""
    unread = {"g02": 2, "g07": 5, "g08": 12, "g11": 3, "g13": 1, "pg02": 1}
    for record in data["groups"] + data["publicAccounts"]:
        if record["groupId"] in unread:
            record["unread"] = {ME: unread[record["groupId"]]}
    news_account = next(a for a in data["publicAccounts"] if a["id"] == "JX-news")
    last = news_account["messages"][-1]["sendTime"]
    when = last[:-2] + "%02d" % min(59, int(last[-2:]) + 1)
    news_account["messages"].append(news(12, when))
    news_account["unread"] = {ME: 1}


add_what_a_user_expects(data)
def add_favourites_and_saved_groups(data):
    """Three favourite colleagues (person status bit 0x04) for the contacts
    tab's starred section, and two group conversations saved to the address
    book (group status bit 0x08) for its saved-groups page."""
    for p in data["persons"]:
        if p["name"] in ("张伟", "李娜", "陈建国"):
            p["status"] |= 0x04
    for g in data["groups"]:
        if g["groupId"] in ("g08", "g09"):
            g["status"] |= 0x08
    # The people the demo user mentions and writes to most, for the picker.
    data["frequentContacts"] = ["p06", "p07", "p02", "p05", "p10", "p15"]

add_favourites_and_saved_groups(data)

def add_organisation_details(data):
    """An administrator for the empty-organisation prompt, a landline so that
    a detail shows more than one contact way, and the organisation-management
    application the administrator's "设置" opens."""
    for p in data["persons"]:
        if p["name"] == "陈建国":
            p["isAdmin"] = True
        if p["name"] == "张伟":
            p["officePhone"] = "010-8888 6601"
    data["appConfig"] = {"groupManageAppID": "10299"}

add_organisation_details(data)

def add_feed_rows(data):
    """The statuses the feed rows show: three pages of the demo user's own
    (20, 20 and 5), and a colleague's with every kind of content a row
    draws. Appended after the others and older than them, so the
    timelines keep their order."""
    persons = data["persons"]
    by_id = {p["id"]: p for p in persons}

    def user_of(pid):
        p = by_id[pid]
        return {"id": pid, "name": p["name"], "screen_name": p["name"], "department": p["department"],
                "job_title": p["jobTitle"], "profile_image_url": p["photoUrl"]}

    def when(n):
        # One status every 40 minutes, backwards from late November.
        minutes = 40 * n
        day, rest = 28 - minutes // (24 * 60), minutes % (24 * 60)
        return "%s Nov %02d %02d:%02d:00 +0800 2026" % (DAYS[(day + 6) % 7], day, 23 - rest // 60, 59 - rest % 60)

    def pictures(name, n, gif=False):
        out = []
        for j in range(n):
            pic = {"thumbnail_pic": "%s/pictures/120x120/%s-%d.jpg" % (PICS, name, j),
                   "bmiddle_pic": "%s/pictures/440x330/%s-%d.jpg" % (PICS, name, j),
                   "original_pic": "%s/pictures/1280x960/%s-%d.jpg" % (PICS, name, j)}
            if gif:
                pic["contentType"] = "image/gif"
            out.append(pic)
        return out

    def documents(sid, names):
        return [{"fileId": "%s-f%d" % (sid, j), "fileName": n, "url": "/filesvr/%s-f%d" % (sid, j),
                 "fileSize": 20480 * (j + 1)} for j, n in enumerate(names)]

    added = []
    n = 0

    def status(sid, pid, text, **extra):
        nonlocal n
        s = {"id": sid, "userId": pid, "text": text, "created_at": when(n), "source": "dazarur",
             "like_count": n % 4, "reply_count": 0, "comments": []}
        s.update(extra)
        added.append(s)
        n += 1
        return s

    colleague = "p02"
    original = {"id": "f900", "text": "第四季度的项目总结已经发到群里，大家看看", "created_at": when(0),
                "source": "dazarur", "user": user_of(colleague)}
    own_texts = ["今天完成了新版本的联调[哈哈]", "分享一个好用的工具 https://www.example.cn/tools",
                 "和 @陈建国 一起讨论了 #移动办公# 的新方案", "下午的评审会改到三点", "周报已提交",
                 "新同事的入职培训很顺利[嘻嘻]", "测试环境已经更新", "今晚加个班，明天上线"]
    for i in range(45):
        sid = "m%03d" % (i + 1)
        text = own_texts[i % len(own_texts)]
        if i == 1:
            status(sid, ME, "转发一下，写得很好", retweeted_status=original)
        elif i == 3:
            status(sid, ME, "周五团建去哪里？大家来投票", msgExtra={"id": "x-" + sid, "type": "vote", "refId": "vote-2"})
        elif i == 5:
            status(sid, ME, "本周的两份会议纪要", attachment=documents(sid, ["周一例会纪要.docx", "需求评审.pdf"]))
        elif i == 7:
            status(sid, ME, "新办公区的照片", pictures=pictures("feed-" + sid, 4))
        elif i == 24:
            # The demo user's own vote.
            status(sid, ME, "移动开发部聚餐定在哪天？来投票", msgExtra={"id": "x-" + sid, "type": "vote", "refId": "vote-4"})
        else:
            status(sid, ME, "%s（%d）" % (text, i + 1))
    showcase = [
        ("c001", "看看这个动图", {"pictures": pictures("feed-c001", 1, gif=True)}),
        ("c002", "团建的九张照片", {"pictures": pictures("feed-c002", 9)}),
        ("c003", "年会彩排，一共十二张", {"pictures": pictures("feed-c003", 12)}),
        ("c004", "项目资料都在这里", {"attachment": documents("c004", ["方案.pdf", "预算.xlsx", "进度.pptx",
                                                                   "说明.txt", "源码.zip"])}),
        ("c005", "两份合同请查收", {"attachment": documents("c005", ["合同A.doc", "合同B.docx"])}),
        ("c006", "上线发布会的视频", {"pictures": pictures("feed-c006", 1),
                                  "attachment": [{"fileId": "c006-v", "fileName": "发布会.mp4",
                                                  "url": "/filesvr/c006-v", "fileSize": 1572864}]}),
        ("c007", "今天在客户这里", {"address": "上海市浦东新区张江高科技园区", "latitude": 31.2, "longitude": 121.6}),
        ("c008", "移动开发部的周会议程", {"group_id": "g07", "group_Name": "移动开发部"}),
        ("c009", "推荐一篇文章", {"msgExtra": {"id": "x-c009", "type": "connector", "appUrl": "https://news.example.cn/a/1",
                                           "properties": {"site": "蓝河新闻", "content": "移动办公的十个技巧",
                                                          "senderName": "蓝河新闻",
                                                          "thumbnail": "%s/pictures/120x120/feed-c009.jpg" % PICS,
                                                          "middle": "%s/pictures/440x330/feed-c009.jpg" % PICS,
                                                          "original": "%s/pictures/1280x960/feed-c009.jpg" % PICS}}}),
        ("c010", "年会地点定了吗？", {"msgExtra": {"id": "x-c010", "type": "vote", "refId": "vote-1"}}),
        ("c011", "同意 @林晓明 的看法[呵呵] #年终总结# 详见 https://www.example.cn/report",
         {"retweeted_status": {"id": "m002", "text": "转发一下，写得很好", "created_at": when(1), "source": "dazarur",
                               "user": user_of(ME)}}),
    ]
    for sid, text, extra in showcase:
        status(sid, colleague, text, **extra)
    # The multiple-choice vote and the one withdrawn on the server, by their creators.
    status("c012", person(3), "新年礼品选哪些？可以多选", msgExtra={"id": "x-c012", "type": "vote", "refId": "vote-3"})
    status("c013", person(10), "这个投票我撤回了", msgExtra={"id": "x-c013", "type": "vote", "refId": "vote-5"})
    data["microblog"]["statuses"].extend(added)


add_feed_rows(data)

def small_pdf(text):
    """A one-page PDF showing one line of text, with a correct cross-reference table."""
    stream = "BT /F1 24 Tf 40 700 Td (%s) Tj ET" % text
    objects = ["<< /Type /Catalog /Pages 2 0 R >>",
               "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
               "/Resources << /Font << /F1 5 0 R >> >> >>",
               "<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream),
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    body, offsets = "%PDF-1.4\n", []
    for n, o in enumerate(objects, 1):
        offsets.append(len(body))
        body += "%d 0 obj\n%s\nendobj\n" % (n, o)
    xref = len(body)
    body += "xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    body += "".join("%010d 00000 n \n" % off for off in offsets)
    body += "trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return body.encode("ascii")


def add_attachments(data):
    """Attachments on the newest status, served by the microblog fake at their
    "url" under the community: a real small PDF, a UTF-8 and a GB 18030 text,
    a .docx and a .zip stand-in, a 12 MiB file made as it is sent and a url
    answering 404. Appended, so the rest of the file stays as it was."""
    import base64
    utf8 = "季度总结\n一、收入增长 12%\n二、新客户 30 家\n".encode("utf-8")
    gb = "会议纪要（GB 18030 编码）\n议题：下季度计划\n".encode("gb18030")
    files = [
        ("att-pdf", "季度报告.pdf", "application/pdf", {"base64": base64.b64encode(small_pdf("Quarterly report")).decode()}),
        ("att-utf8", "季度总结.txt", "text/plain", {"base64": base64.b64encode(utf8).decode()}),
        ("att-gb", "会议纪要.txt", "text/plain", {"base64": base64.b64encode(gb).decode()}),
        ("att-docx", "合同模板.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
         {"base64": base64.b64encode(b"PK\x03\x04 demo document").decode()}),
        ("att-zip", "设计稿.zip", "application/zip", {"base64": base64.b64encode(b"PK\x05\x06" + b"\x00" * 18).decode()}),
        ("att-big", "宣传视频素材.pdf", "application/pdf", {"generated": 12 * 1024 * 1024}),
        ("att-gone", "已删除的附件.pdf", "application/pdf", {"status": 404}),
    ]
    served, attachments = {}, []
    for file_id, name, kind, body in files:
        url = "files/attachments/%s" % file_id
        served[url] = body
        size = body.get("generated") or len(base64.b64decode(body["base64"])) if "status" not in body else 1024
        attachments.append({"fileId": file_id, "fileName": name, "contentType": kind, "url": "/" + url,
                            "fileSize": size})
    data["attachmentFiles"] = served
    data["microblog"]["statuses"][0]["attachment"] = attachments


add_attachments(data)


def add_colleague_address_book(data):
    """The microblog side's colleague address book: landlines for some
    colleagues, a second mobile for one, three favourite colleagues and the
    ten the demo user deals with most. Avatars are the persons' photos."""
    data["colleagueAddressBook"] = {
        "landlines": {"p02": ["010-88880002"], "p03": ["010-88880003"], "p06": ["010-88880006"],
                      "p10": ["021-66660010"], "p22": ["021-66660022"]},
        "extraMobiles": {"p05": ["13900000055"]},
        "favorites": ["ab-p02", "ab-p06", "ab-p07"],
        "frequent": ["p06", "p07", "p02", "p05", "p10", "p15", "p03", "p08", "p11", "p18"],
    }

add_colleague_address_book(data)

def add_it_menu(data):
    """信息中心's menu bar: a folder with an event, a page and a light app,
    an event of its own, and the local gallery. A click is answered by the
    account in its conversation."""
    it = next(a for a in data["publicAccounts"] if a["id"] == "JX-it")
    it["menu"] = [
        {"name": "服务台", "id": "it-desk", "type": "menu", "sub": [
            {"name": "报修", "id": "it-repair", "type": "click", "key": "it-repair"},
            {"name": "帮助文档", "id": "it-help", "type": "view", "url": "http://127.0.0.1/help#top"},
            {"name": "IT 应用", "id": "it-app", "type": "view", "url": "http://127.0.0.1/itapp", "appid": "10204"}]},
        {"name": "值班查询", "id": "it-duty", "type": "click", "key": "it-duty"},
        {"name": "相册", "id": "it-gallery", "type": "app", "ios": "vaporden://local?func=gallery",
         "url": "http://127.0.0.1/gallery"},
    ]

add_it_menu(data)

def add_mentions_and_live_text(data):
    """移动开发部 gets two unseen mentions of the user, then a dozen texts so
    they are out of view (the banner offers the newest), and last a text
    that burns ten minutes after its countdown started: the fake server
    starts it "sentSecondsAgo" before itself, so it counts down in every
    run (the send time stays, and so does the order of the conversations)."""
    dev = next(g for g in data["groups"] if g["groupId"] == "g07")["messages"]
    me = next(p for p in data["persons"] if p["id"] == ME)["name"]
    clock = Clock(12, 9)
    for n, text in enumerate(["@%s 下午的评审你来主持吧" % me, "@%s 安装包已经上传，帮忙看一下" % me]):
        dev.append({"msgId": msg_id(), "fromUserId": person(4 + n), "sendTime": clock.next(), "msgType": 2,
                    "content": text, "msgLen": len(text),
                    "param": {"notifyType": 1, "notifyTo": [ME], "notifyDesc": "[有人@我]"}})
    for n in range(12):
        text = TEXTS[n % len(TEXTS)]
        dev.append({"msgId": msg_id(), "fromUserId": person(5 + n % 3), "sendTime": clock.next(), "msgType": 2,
                    "content": text, "msgLen": len(text)})
    text = "十分钟后删除"
    dev.append({"msgId": msg_id(), "fromUserId": person(4), "sendTime": clock.next(), "msgType": 2,
                "content": text, "msgLen": len(text), "sentSecondsAgo": 5,
                "param": {"effectiveDuration": 600}})

add_mentions_and_live_text(data)

def add_avatar_link(data):
    """In 新人培训 a link that opens the avatar screen, just before the
    newest message, so the conversation list stays as it was."""
    training = next(g for g in data["groups"] if g["groupId"] == "g22")["messages"]
    last = max(m["sendTime"] for m in training)
    when = datetime.datetime.strptime(last, "%Y-%m-%d %H:%M:%S") - datetime.timedelta(minutes=1)
    training.insert(len(training) - 1, {
        "msgId": msg_id(), "fromUserId": "p32", "sendTime": when.strftime("%Y-%m-%d %H:%M:%S"),
        "msgType": 7, "content": "设置头像", "msgLen": 0, "param": {
            "appId": "", "appName": "", "title": "设置头像", "content": "上传一张照片作为你的头像",
            "thumbUrl": "", "webpageUrl": "vaporden://personalsetting", "lightAppId": ""}})

add_avatar_link(data)
def add_dm_threads(data):
    """Direct-message threads of the microblog side: the user and 张伟 with 30
    messages of every kind (texts, expressions, a link, pictures, a voice
    with its AMR file, a location, a document and a system line), a pinned
    group of five and a group of fifteen. Message ids grow with time; new
    messages of a run are numbered from dmNextMessage on."""
    import base64
    # Four seconds of 12.2 kbit/s AMR frames (silence is enough for a length).
    amr = b"#!AMR\n" + (b"\x3c" + b"\x00" * 31) * 200
    data["attachmentFiles"]["files/attachments/dm-voice-1"] = {"base64": base64.b64encode(amr).decode()}
    colleague = "p06"

    def when(n):
        # Some messages come minutes apart, some hours: stamps show between them.
        hour, minute = 9 + n // 6, (n % 6) * 9
        return "Wed Dec 16 %02d:%02d:00 +0800 2026" % (hour, minute)

    kinds = ["text", "expression", "picture", "text", "voice", "link", "location", "pictures", "document",
             "system"]
    texts = ["明天上午的评审材料准备好了吗？", "[呵呵] 差不多了，还差一页总结", "分享图片", "好的，我晚上再看一遍",
             "[语音]", "设计稿在这里 http://127.0.0.1/design/review", "我在公司楼下", "分享图片",
             "[1个文件]", "张伟 邀请 林晓明 加入了会话"]
    messages = []
    for n in range(30):
        kind = kinds[n % len(kinds)]
        sender = ME if n % 2 else colleague
        m = {"id": "dm%d" % (1001 + n), "text": texts[n % len(texts)], "sender_id": sender,
             "created_at": when(n)}
        if kind in ("picture", "pictures"):
            count = 1 if kind == "picture" else 3
            m["pictures"] = [{"fileId": "dmpic-%d-%d" % (n, j),
                              "thumbnail_pic": "%s/pictures/120x120/dm-%d-%d.jpg" % (PICS, n, j),
                              "bmiddle_pic": "%s/pictures/440x330/dm-%d-%d.jpg" % (PICS, n, j),
                              "original_pic": "%s/pictures/1280x960/dm-%d-%d.jpg" % (PICS, n, j)}
                             for j in range(count)]
        elif kind == "voice":
            m["attachment"] = [{"fileId": "dm-voice-1", "fileName": "voice-%d.amr" % n,
                                "url": "/files/attachments/dm-voice-1", "fileSize": len(amr)}]
        elif kind == "location":
            m.update({"address": "杭州市西湖区文三路 90 号", "latitude": 30.28, "longitude": 120.15})
        elif kind == "document":
            m["attachment"] = [{"fileId": "att-pdf", "fileName": "季度报告.pdf", "url": "/files/attachments/att-pdf",
                                "fileSize": 2048}]
        elif kind == "system":
            # The text of a system line is the invited person's name; the
            # screen adds the inviter and "加入了会话" around it.
            m["system"] = True
            m["text"] = next(p["name"] for p in persons if p["id"] == colleague)
        messages.append(m)
    members5 = [ME, "p02", "p03", "p07", "p08"]
    members15 = [ME] + ["p%02d" % i for i in range(2, 16)]
    data["dmThreads"] = [
        {"id": "t101", "subject": "", "multi": False, "creator": colleague, "participants": [ME, colleague],
         "unread": 2, "unreadFor": ME, "messages": messages},
        {"id": "t102", "subject": "版本发布小组", "multi": True, "top": True, "creator": ME,
         "participants": members5,
         "messages": [{"id": "dm1101", "text": "今晚八点发版，大家留意群消息", "sender_id": "p02",
                       "created_at": "Wed Dec 16 17:30:00 +0800 2026"}]},
        {"id": "t103", "subject": "年会筹备", "multi": True, "creator": "p03", "participants": members15,
         "messages": [{"id": "dm1201", "text": "节目报名截止到周五", "sender_id": "p03",
                       "created_at": "Wed Dec 16 18:05:00 +0800 2026"}]},
    ]
    data["dmNextMessage"] = 2001


add_dm_threads(data)


def add_votes_and_topics(data):
    """The votes of the statuses and one of every other kind: single and
    multiple choice, ended, created by the demo user, and one deleted on
    the server (its result answers "code" 500). "ballots" holds who chose
    what. Then 20 topics for the topic picker, search and list."""
    base = 1797400800000  # 16 Dec 2026, 10:00 in Beijing
    day = 86400000

    def vote(vid, name, creator, most, created, deadline, ended, items, ballots, **extra):
        v = {"id": vid, "name": name, "createrId": creator, "maxVoteItemCount": most,
             "participantCount": len(ballots), "createTime": base + created * day,
             "deadline": base + deadline * day, "end": ended, "initStatusId": "",
             "items": [{"id": "%s-%s" % (vid, chr(97 + i)), "name": text, "count": count}
                       for i, (text, count) in enumerate(items)],
             "ballots": ballots}
        v.update(extra)
        return v

    data["microblog"]["votes"] = [
        vote("vote-1", "年会地点投票", person(8), 1, -1, 7, False, [("湖边酒店", 1), ("山间民宿", 1)],
             {person(4): ["vote-1-a"], person(5): ["vote-1-b"]}),
        vote("vote-2", "周五团建活动", person(8), 2, -3, -1, True, [("爬山", 3), ("桌游", 1), ("聚餐", 4)],
             {person(4): ["vote-2-a", "vote-2-c"], person(5): ["vote-2-c"], person(6): ["vote-2-a", "vote-2-b"],
              person(7): ["vote-2-a", "vote-2-c"], person(9): ["vote-2-c"]}),
        vote("vote-3", "新年礼品选哪些", person(3), 3, -2, 10, False,
             [("保温杯", 2), ("蓝牙音箱", 1), ("电影票", 0), ("购物卡", 3)],
             {person(4): ["vote-3-a", "vote-3-d"], person(6): ["vote-3-a", "vote-3-b", "vote-3-d"],
              person(7): ["vote-3-d"]}),
        vote("vote-4", "移动开发部聚餐时间", ME, 1, -1, 5, False, [("周四晚上", 1), ("周五晚上", 2), ("周六中午", 0)],
             {person(5): ["vote-4-a"], person(6): ["vote-4-b"], person(7): ["vote-4-b"]}),
        vote("vote-5", "已撤回的投票", person(10), 1, -5, 2, False, [("同意", 0), ("反对", 0)], {},
             deleted=True),
    ]
    names = ["年终总结", "新品发布", "团建活动", "技术分享", "客户拜访", "年会筹备", "移动办公", "产品评审",
             "周报", "招聘", "安全生产", "读书会", "健身打卡", "市场活动", "华东区", "版本发布",
             "测试用例", "用户反馈", "节能减排", "新员工培训"]
    data["microblog"]["topics"] = [{"id": "tp%d" % (i + 1), "name": n, "hot": i < 2, "new": i == 4}
                                   for i, n in enumerate(names)]


add_votes_and_topics(data)


# ---- Gallery and video: animated and full-size pictures, a status's clip ----
def add_gallery_and_video(data):
    """Pictures for the gallery and a clip for the player, on rows that are
    there already, so no list grows: the colleague's animated-picture status
    c001 and the second picture of the newest three-picture message of the
    thread with 张伟 are real GIFs; the first picture of the nine-picture
    status c002 and the third of that message have a 2560 x 1920 original.
    The video of status c006 (its cover is its one picture) is a real
    3-second MPEG-4 of 288 x 384, made by the microblog fake with the
    platform's writer and served with Range."""
    def big_original(pic):
        pic["original_pic"] = pic["original_pic"].replace("/1280x960/", "/2560x1920/")

    def as_gif(pic):
        for key in ("thumbnail_pic", "bmiddle_pic", "original_pic"):
            pic[key] = pic[key][:-len(".jpg")] + ".gif"
        pic["contentType"] = "image/gif"

    by_id = {s["id"]: s for s in data["microblog"]["statuses"]}
    for pic in by_id["c001"]["pictures"]:
        as_gif(pic)
    big_original(by_id["c002"]["pictures"][0])
    video = by_id["c006"]["attachment"][0]
    data["attachmentFiles"][video["url"].lstrip("/")] = {"movie": {"seconds": 3, "width": 288, "height": 384}}
    thread = next(t for t in data["dmThreads"] if t["id"] == "t101")
    message = [m for m in thread["messages"] if len(m.get("pictures", [])) == 3][-1]
    as_gif(message["pictures"][1])
    big_original(message["pictures"][2])


add_gallery_and_video(data)


# ---- Documents and attachments of the file screens ------------------------

def add_documents_and_forwarded_attachments(data):
    """The document service's top folder "0": its two folders (项目资料 holds
    设计稿) and 25 documents of every kind, with upload times a few hours
    apart and their owners, so its list has a second page. The newest
    status's attachments also ride on the original of the forward m002 and
    on the newest document message of the user's thread with 张伟."""
    docs = data["documents"]
    for box in docs["boxes"]:
        if box["parentId"] == "":
            box["parentId"] = "0"
    newest = 1797386400000  # 16 Dec 2026, 10:00 in Beijing
    hour = 3600000
    kinds = [("季度经营分析", "pdf"), ("客户拜访记录", "docx"), ("销售数据汇总", "xlsx"), ("产品介绍", "pptx"),
             ("会议纪要", "txt"), ("安装包", "zip"), ("办公室平面图", "png")]
    for n in range(25):
        name, ext = kinds[n % len(kinds)]
        name = "%s%02d" % (name, n + 1)
        if ext == "pdf":
            content = small_pdf("Document %d" % (n + 1)).decode("ascii")
        elif ext == "txt":
            content = "%s\n第 %d 份演示文档\n" % (name, n + 1)
        else:
            content = "demo %s %d" % (ext, n + 1)
        owner = PERSONS[n % 6]
        docs["files"].append({"fileId": "d%02d" % (n + 1), "fileName": name, "ext": ext, "docBoxId": "0",
                              "content": content, "time": newest - n * 5 * hour,
                              "ownerName": owner[1], "ownerId": person(n % 6)})

    attachments = data["microblog"]["statuses"][0]["attachment"]
    forward = next(s for s in data["microblog"]["statuses"] if s["id"] == "m002")
    forward["retweeted_status"]["attachment"] = json.loads(json.dumps(attachments))
    thread = next(t for t in data["dmThreads"] if t["id"] == "t101")
    documents = [m for m in thread["messages"] if m["text"] == "[1个文件]"]
    documents[-1]["attachment"] = json.loads(json.dumps(attachments))
    documents[-1]["text"] = "[%d个文件]" % len(attachments)
    pdf = next(a for a in attachments if a["fileId"] == "att-pdf")
    for m in documents[:-1]:
        m["attachment"][0]["fileSize"] = pdf["fileSize"]


add_documents_and_forwarded_attachments(data)

# ---- End of the documents and attachments of the file screens -------------


def add_imported_person_records(data):
    """The imported persons are in the company's directory before they have
    an account: status 1 (the account is available, the messaging service not
    yet used), so they have posted and written nothing. Once a number signs
    up, its person signs in into this company. Appended last, so nothing drawn
    at random moves."""
    for n, (person, user, pinyin) in enumerate(zip(data["importedPersons"], ("zhouxin", "qianchen"),
                                                   ("zhou xin", "qian chen"))):
        pid_ = "p%02d" % (len(PERSONS) + n + 1)
        data["persons"].append({
            "id": pid_, "userName": user, "name": person["name"], "fullPinyin": pinyin,
            "token": "demo-token-" + pid_, "orgId": "o50", "department": ORG_NAME["o50"],
            "jobTitle": "专员", "defaultPhone": person["phone"],
            "email": user + "@lanhe.example.cn",
            "photoUrl": "%s/pictures/120x120/avatar-%s.png" % (PICS, pid_),
            "status": 1,
        })


add_imported_person_records(data)

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "demo-company.json")
with open(out, "w", encoding="utf-8") as f:
    json.dump(data, f, ensure_ascii=False, indent=1)
    f.write("\n")
# The same company before anyone set its organisation up: the root alone,
# everyone placed in it (the tree's empty-organisation prompt).
root_only = json.loads(json.dumps(data))
root_only["orgs"] = [o for o in root_only["orgs"] if o["parentId"] == ""]
for p in root_only["persons"]:
    p["orgId"] = root_only["orgs"][0]["id"]
    p["department"] = root_only["orgs"][0]["name"]
with open(os.path.join(os.path.dirname(out), "demo-company-root-only.json"), "w", encoding="utf-8") as f:
    json.dump(root_only, f, ensure_ascii=False, indent=1)
    f.write("\n")
total = sum(len(g["messages"]) for g in groups) + sum(len(a["messages"]) for a in public_accounts)
print("%s: %d persons, %d conversations, %d messages, %d statuses" %
      (out, len(persons), len(groups) + len(public_accounts), total, len(statuses)))
