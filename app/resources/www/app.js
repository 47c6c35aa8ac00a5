// The push panel: signs the user in to the push service, subscribes topics on
// that connection and lists what arrives and what the plugin answers; its
// 消息 Messages button opens the messaging module as that user.
(function () {
  'use strict';

  // The service name of the push messaging plugin in the runtime's plugin map.
  var PUSH = 'BrenxPushMessagePlugin';

  var $ = function (id) { return document.getElementById(id); };

  function two(n) { return (n < 10 ? '0' : '') + n; }

  function text(value) {
    if (typeof value === 'string') return value;
    try { return JSON.stringify(value); } catch (e) { return String(value); }
  }

  // One line in the page's log, newest first; the same line goes to the
  // console, where the shell's stdout can show it.
  function log(kind, line) {
    var now = new Date();
    var item = document.createElement('li');
    item.className = kind;
    var time = document.createElement('span');
    time.className = 'time';
    time.textContent = two(now.getHours()) + ':' + two(now.getMinutes()) + ':' + two(now.getSeconds());
    item.appendChild(time);
    item.appendChild(document.createTextNode(line));
    var list = $('log');
    list.insertBefore(item, list.firstChild);
    console.log('[push-page] ' + kind + ' ' + line);
  }

  // Answers and refusals both reach the page; a refusal carries the
  // plugin's "STATE" and "Exception".
  function exec(action, args, onAnswer, onRefusal) {
    cordova.exec(function (answer) { onAnswer(answer); },
                 function (error) {
                   log('error', action + ' ' + text(error));
                   if (onRefusal) onRefusal(error);
                 },
                 PUSH, action, args);
  }

  function userName() { return $('user').value.trim(); }

  function reason(answer) {
    return answer && answer.Exception ? ': ' + answer.Exception : '';
  }

  // One login waits for its answer at a time: a second tap replaces the
  // first (the plugin answers only the newest), so its wait starts afresh.
  var loginWait = null;
  function endLoginWait() {
    if (loginWait !== null) clearTimeout(loginWait);
    loginWait = null;
  }

  function login() {
    var user = userName();
    if (!user) {
      log('error', '请输入用户名 Enter a user name');
      return;
    }
    log('info', '登录 ' + user + ' …');
    endLoginWait();
    loginWait = setTimeout(function () {
      loginWait = null;
      log('error', '登录无应答 No answer to the login');
    }, 10000);
    exec('loginPushService', [user], function (answer) {
      endLoginWait();
      var ok = answer && answer.STATE === 'loginSuccess';
      log(ok ? 'info' : 'error', 'login ' + text(answer));
      $('state').textContent = ok ? '已登录 Signed in: ' + user : '登录失败 Login refused' + reason(answer);
    }, function (error) {
      endLoginWait();
      $('state').textContent = '登录失败 Login refused' + reason(error);
    });
  }

  // Opens the messaging module, signed in as the user name of the field; the
  // module's window comes up over the page and its top-left button brings
  // the page back. The plugin answers nothing.
  function openMessages() {
    var user = userName();
    if (!user) {
      log('error', '请输入用户名 Enter a user name');
      return;
    }
    log('info', '消息 ' + user + ' …');
    cordova.exec(null, function (error) { log('error', 'getExtra ' + text(error)); }, 'MyPlugin', 'getExtra', [user]);
  }

  function logout() {
    log('info', '退出 …');
    exec('logoutPushService', [], function (answer) {
      var ok = answer && answer.STATE === 'logoutSuccess';
      log(ok ? 'info' : 'error', 'logout ' + text(answer));
      $('state').textContent = ok ? '已退出 Signed out' : '退出失败 Logout refused' + reason(answer);
    }, function (error) {
      $('state').textContent = '退出失败 Logout refused' + reason(error);
    });
  }

  function topicAction(action) {
    var topic = $('topic').value.trim();
    if (!topic) {
      log('error', '请输入主题 Enter a topic');
      return;
    }
    var context = { topic: topic };
    var args = action === 'subscribeTopic' ? [topic, parseInt($('qos').value, 10), context] : [topic, context];
    exec(action, args, function (answer) { log('info', action + ' ' + text(answer)); });
  }

  // Every pushed message of the signed-in user comes to this one callback.
  function listen() {
    exec('setOnMessageArrivedListenerForLogin', [], function (message) {
      if (!message) return;
      log('message', '[' + message.destinationName + '] ' + message.payload);
    });
  }

  // Work asked for before the bridge is ready waits for it.
  var ready = false, pending = [];
  function whenReady(fn) {
    if (ready) fn();
    else pending.push(fn);
  }

  document.addEventListener('deviceready', function () {
    $('state').textContent = '已就绪 Ready';
    $('panel').className = '';
    listen();
    log('info', 'deviceready');
    ready = true;
    pending.splice(0).forEach(function (fn) { fn(); });
  }, false);

  $('login').addEventListener('click', login);
  $('logout').addEventListener('click', logout);
  $('messages').addEventListener('click', function () { whenReady(openMessages); });
  $('subscribe').addEventListener('click', function () { topicAction('subscribeTopic'); });
  $('unsubscribe').addEventListener('click', function () { topicAction('unsubscribeTopic'); });
  $('clear').addEventListener('click', function () { $('log').innerHTML = ''; });
  $('user').addEventListener('keydown', function (e) { if (e.key === 'Enter') login(); });

  // For scripts given to the shell: fill in the user name, sign in without a click.
  window.pushPanel = {
    setUser: function (user) { $('user').value = user; },
    login: function (user) {
      $('user').value = user;
      whenReady(login);
    },
    // Presses 消息 Messages as this user (the field's user when none is given).
    openMessages: function (user) {
      if (user) $('user').value = user;
      $('messages').click();
    },
    log: log
  };
})();
