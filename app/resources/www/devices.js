// The second panel: the file service (download, upload, sizes, Wi-Fi), QR
// codes, documents, photos, sharing and other applications, each through its
// bridge plugin. Paths answered by one action fill the fields of the next,
// so a file can go up and come back down.
(function () {
  'use strict';

  var $ = function (id) { return document.getElementById(id); };

  function two(n) { return (n < 10 ? '0' : '') + n; }
  function text(value) {
    if (typeof value === 'string') return value;
    try { return JSON.stringify(value); } catch (e) { return String(value); }
  }

  function log(kind, line) {
    var now = new Date();
    var item = document.createElement('li');
    item.className = kind;
    var time = document.createElement('span');
    time.className = 'time';
    time.textContent = two(now.getHours()) + ':' + two(now.getMinutes()) + ':' + two(now.getSeconds());
    item.appendChild(time);
    item.appendChild(document.createTextNode(line));
    var list = $('devices-log');
    list.insertBefore(item, list.firstChild);
    console.log('[devices-page] ' + kind + ' ' + line);
  }

  function exec(service, action, args, onAnswer) {
    cordova.exec(function (answer) {
      log('message', action + ' ' + text(answer));
      if (onAnswer) onAnswer(answer);
    }, function (error) {
      log('error', action + ' ' + text(error));
    }, service, action, args);
  }

  // Actions that never answer say so, so a tap is never met with silence.
  function fire(service, action, args) {
    exec(service, action, args);
    log('info', action + ' …');
  }

  var FILES = 'BrenxFileServicePlugin';

  function download() {
    var id = $('file-id').value.trim(), name = $('file-name').value.trim();
    exec(FILES, 'startDownLoad', [id, name], function (answer) {
      if (answer && answer.STATE === 'downLoadSuccess') $('file-path').value = answer.successInfo;
    });
  }

  function upload() {
    var path = $('file-path').value.trim();
    if (!path) {
      log('error', '先下载或选择照片 Download a file or pick a photo first');
      return;
    }
    exec(FILES, 'startUpLoad', [path, 7], function (answer) {
      // Its "success" is "false" even then: the STATE tells.
      if (answer && answer.STATE === 'upLoadSuccess' && answer.fileUUID) {
        $('file-id').value = answer.fileUUID;
        $('file-name').value = 'back-' + path.split('/').pop();
      }
    });
  }

  function openDocument() {
    var path = $('file-path').value.trim();
    var name = path.split('/').pop();
    var ext = $('doc-ext').value.trim();
    var base = name.indexOf('.') > 0 ? name.substring(0, name.lastIndexOf('.')) : name;
    fire('OpenDirPlugin', 'openDir', [path, ext, base]);
  }

  function pickPhotos() {
    exec('CameraCDVPlugin', 'getPhotoFromPhotolibrary', [], function (paths) {
      if (paths && paths.length) $('file-path').value = paths[0];
    });
  }

  function openApp() {
    var user = ($('user') && $('user').value.trim()) || 'demo';
    fire('CDVOpenApp', 'openByName',
         ['', $('app-scheme').value.trim(), '', 'https://example.com/lorvist', user, 'demo-password', 'iPhone']);
  }

  function show(panel) {
    var devices = panel === 'devices';
    $('panel').hidden = devices;
    $('devices').hidden = !devices;
    $('tab-push').className = 'tab' + (devices ? '' : ' active');
    $('tab-devices').className = 'tab' + (devices ? ' active' : '');
  }

  document.addEventListener('deviceready', function () {
    $('devices').className = '';
  }, false);

  $('tab-push').addEventListener('click', function () { show('push'); });
  $('tab-devices').addEventListener('click', function () { show('devices'); });
  $('download').addEventListener('click', download);
  $('upload').addEventListener('click', upload);
  $('size').addEventListener('click', function () { exec(FILES, 'getDownLoadFileSize', [$('file-id').value.trim()]); });
  $('wifi').addEventListener('click', function () { exec(FILES, 'isWifiConnect', []); });
  $('open-doc').addEventListener('click', openDocument);
  $('qr-encode').addEventListener('click', function () {
    fire('BrenxQrCodeScanPlugin', 'encode', [$('qr-text').value]);
  });
  $('qr-scan').addEventListener('click', function () {
    exec('BrenxQrCodeScanPlugin', 'startQrCodeScan', [], function (scanned) { $('qr-text').value = scanned || ''; });
  });
  $('photos').addEventListener('click', pickPhotos);
  $('share').addEventListener('click', function () { fire('BrenxSharePlugin', 'share', [$('qr-text').value]); });
  $('share-link').addEventListener('click', function () {
    fire('BrenxSharePlugin', 'shareToWeixin', [$('qr-text').value, 'Lorvist']);
  });
  $('open-app').addEventListener('click', openApp);
  $('devices-clear').addEventListener('click', function () { $('devices-log').innerHTML = ''; });

  // For scripts given to the shell.
  window.devicesPanel = { show: function () { show('devices'); }, log: log };
})();
