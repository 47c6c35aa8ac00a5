// Codes read by zbar from the camera, QR images made by libqrencode, the
// scanner's overlay and text recovery, and the QR plugin's scan and encode.
#include "BarcodeImages.h"

#include "platform/core/Encoding.h"
#include "platform/media/CameraSource.h"
#include "platform/media/CodeReaderViewController.h"
#include "platform/media/CodeScanner.h"
#include "platform/media/QrEncoder.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "platform/web/CommandDelegate.h"
#include "plugins/BrenxQrCodeScanPlugin.h"
#include "sdk/BrenxSDK_QRCode.h"
#include "sdk/BrenxSDK_QREncoder.h"
#include "sdk/QRCodeEncoderDemoViewController.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::media::CodeScanner;
using platform::media::QrEncoder;
using platform::media::ScannerConfig;
using platform::media::Symbology;
using platform::testing::runUntil;
using platform::web::CommandStatus;
using platform::web::InvokedCommand;
using platform::web::testing::RecordingCommandDelegate;

namespace {

// The last digit is the check digit: with weights 1 and 3 the first twelve sum to 20 + 3 * 23 =
// 89, and 1 more makes a multiple of ten. Change a digit and the check digit has to follow, or the
// code no longer reads.
const char* kEan = "4006381333931";
// An even number of digits, because i25Modules draws them in pairs.
const char* kI25 = "12345670";

// Leaves the texts alone, in the scanner's order, so one comparison covers both how many symbols
// were found and what they say.
std::vector<std::string> texts(const std::vector<media::CodeSymbol>& symbols) {
  std::vector<std::string> out;
  for (const auto& s : symbols) out.push_back(s.text);
  return out;
}

using CodeScannerTest = PlatformTest;

// Each restriction is checked from both sides: with I25 off the I25 picture gives nothing while
// the EAN picture still reads, and with QR alone the same EAN picture gives nothing. A null
// picture and a plain white one give an empty list.
TEST_F(CodeScannerTest, QrAndEanAreReadAndInterleavedTwoOfFiveOnlyWhenOn) {
  auto qr = QrEncoder::imageForString("https://example.com/二维码?id=7", 250);
  ASSERT_TRUE(qr);
  auto symbols = CodeScanner::scanImage(qr);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].type, Symbology::QRCode);

  auto ean = CodeScanner::scanImage(qrtest::barsImage(qrtest::ean13Modules(kEan)));
  ASSERT_EQ(ean.size(), 1u);
  EXPECT_EQ(ean[0].type, Symbology::EAN13);
  EXPECT_EQ(ean[0].text, kEan);

  auto i25 = qrtest::barsImage(qrtest::i25Modules(kI25));
  EXPECT_EQ(texts(CodeScanner::scanImage(i25)), std::vector<std::string>{kI25}) << "zbar reads it by default";
  ScannerConfig noI25;
  noI25.setSymbologyEnabled(Symbology::I25, false);
  EXPECT_TRUE(CodeScanner::scanImage(i25, noI25).empty());
  EXPECT_EQ(texts(CodeScanner::scanImage(qrtest::barsImage(qrtest::ean13Modules(kEan)), noI25)),
            std::vector<std::string>{kEan});

  ScannerConfig onlyQr;
  // Other kinds are read by default, as the checks above show, so a QR-only configuration has to
  // switch the rest off one by one.
  for (Symbology s : ScannerConfig::allSymbologies()) onlyQr.setSymbologyEnabled(s, s == Symbology::QRCode);
  EXPECT_TRUE(CodeScanner::scanImage(qrtest::barsImage(qrtest::ean13Modules(kEan)), onlyQr).empty());
  EXPECT_TRUE(CodeScanner::scanImage(nullptr).empty());
  EXPECT_TRUE(CodeScanner::scanImage(ui::Image::imageWithPixels(40, 40, std::vector<uint32_t>(1600, 0xFFFFFFFFu))).empty());
}

// Checks the picture by its pixels and the content by scanning it back. A symbol of version v is
// 17 + 4 * v modules wide, so 21 means version 1.
TEST_F(CodeScannerTest, EncodedImagesAre250SquareLevelLAndDecodeBack) {
  auto image = BrenxSDK_QREncoder::encoder("Hi");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 250);
  EXPECT_EQ(image->pixelHeight(), 250);
  EXPECT_EQ(QrEncoder::symbolWidthForString("Hi"), 21) << "the smallest version";
  // Level L holds 17 bytes in version 1, level H only 7.
  EXPECT_EQ(QrEncoder::symbolWidthForString("0123456789ABCDEFG"), 21);
  // Version 2 holds 14 bytes at level H, too few for these 17, so version 3 is needed: 17 + 4 * 3
  // = 29. The text is thus encoded as bytes; in alphanumeric mode it would fit version 2.
  EXPECT_EQ(QrEncoder::symbolWidthForString("0123456789ABCDEFG", media::QrErrorCorrection::H), 29);
  uint8_t corner[4], centre[4];
  image->rgbaAt(0, 0, corner);
  EXPECT_EQ(corner[0], 255) << "white quiet zone";
  // Dark modules are black: the top-left finder's outer ring.
  int unit = 250 / (21 + 8), origin = (250 - unit * 21) / 2;
  // Here unit is 250 / 29 = 8 in whole numbers and origin is (250 - 168) / 2 = 41, so the pixel
  // read is (45, 45), the middle of the first module and not an edge.
  image->rgbaAt(origin + unit / 2, origin + unit / 2, centre);
  EXPECT_EQ(centre[0], 0);
  EXPECT_EQ(centre[3], 255);

  // A short text, multi-byte UTF-8, the punctuation of a URL, and 300 bytes, which at level L take
  // version 11: 61 modules in the same 250 pixels, so far smaller modules for the scanner to tell
  // apart.
  for (const std::string& text : std::vector<std::string>{"Hi", "你好，世界", "https://example.com/a?b=c&d=e", std::string(300, 'x')}) {
    auto symbols = CodeScanner::scanImage(BrenxSDK_QREncoder::encoder(text));
    ASSERT_EQ(symbols.size(), 1u) << text;
    EXPECT_EQ(symbols[0].text, text);
  }
  // The largest version holds 2953 bytes at level L. A longer text gives a null picture, not a
  // shortened code.
  EXPECT_FALSE(BrenxSDK_QREncoder::encoder(std::string(4000, 'x'))) << "too long for any version";
}

// Makes the wrong text by decoding UTF-8 bytes as Shift-JIS, then expects recoveredText to undo
// it. The other half matters as much: text that was read right has to come through unchanged, even
// where it could be written in Shift-JIS.
TEST_F(CodeScannerTest, ShiftJisRecoveryRestoresMisreadTextAndKeepsTextReadRight) {
  // UTF-8 text that the decoder read as Shift-JIS comes back.
  for (std::string original : std::vector<std::string>{"二中", "测中", "公司"}) {
    auto misread = text::decode(original, text::Encoding::ShiftJIS);
    // UTF-8 bytes that are not valid Shift-JIS have no misread form, so such a sample is skipped.
    // The assertion after the loop makes sure that at least 二中 has one.
    if (!misread) continue;
    EXPECT_EQ(BrenxSDK_QRCode::recoveredText(*misread), original);
  }
  auto misread = text::decode(std::string("二中"), text::Encoding::ShiftJIS);
  ASSERT_TRUE(misread) << "at least one sample reads as Shift-JIS";
  EXPECT_EQ(BrenxSDK_QRCode::recoveredText("plain ASCII 123"), "plain ASCII 123");
  // Shift-JIS bytes that are not UTF-8: the text was read right and stays.
  EXPECT_EQ(BrenxSDK_QRCode::recoveredText("日本"), "日本");
  // A Chinese text zbar reads right from a real code is not lost.
  auto scanned = CodeScanner::scanImage(BrenxSDK_QREncoder::encoder("展示的文字"));
  ASSERT_EQ(scanned.size(), 1u);
  EXPECT_EQ(BrenxSDK_QRCode::recoveredText(scanned[0].text), "展示的文字");
  EXPECT_EQ(BrenxSDK_QRCode::recoveredText("한국어 😀"), "한국어 😀") << "Shift-JIS cannot hold it";
}

// Gives the plugin a real controller in a key window to present its screens from, and a delegate
// that records answers by callback id in place of a web page. The scanner behind the scan screens
// is a shared instance, so tests read its button, line and label from there.
class QrPluginTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    window = ui::Window::initWithFrame({0, 0, 320, 568});
    container = ui::ViewController::init();
    window->setRootViewController(container);
    window->makeKeyAndVisible();
    // The container is already the root of a visible window when the plugin receives it, since the
    // plugin's screens are presented on it.
    plugin = std::make_shared<BrenxQrCodeScanPlugin>();
    plugin->setUpWith(container, delegate, {});
  }
  // Tests find the answers to a call by the id given here. The assertion returns from this helper
  // alone: a refused action is recorded as a failure, and the calling test goes on.
  void call(const std::string& action, Value args, const std::string& id) {
    ASSERT_TRUE(plugin->execute(InvokedCommand::initWithArgumentsCallbackIdClassNameMethodName(
        std::move(args), id, "BrenxQrCodeScanPlugin", action)));
  }
  // Null when nothing is presented and also when another kind of controller is, so waiting for it
  // to be set waits for the reader itself.
  std::shared_ptr<media::CodeReaderViewController> presentedReader() {
    return std::dynamic_pointer_cast<media::CodeReaderViewController>(container->presentedViewController());
  }
  // The condition never holds, so the run loop is driven until the 0.5 limit, and the comma
  // operator then yields true. Checks that something did not happen need this time, or a late
  // answer would go unseen.
  bool settled() { return runUntil([] { return false; }, 0.5), true; }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::ViewController> container;
  // Created along with the fixture, so it exists by the time SetUp hands it to the plugin.
  std::shared_ptr<RecordingCommandDelegate> delegate = RecordingCommandDelegate::init();
  std::shared_ptr<BrenxQrCodeScanPlugin> plugin;
};

// Starts the scan on the shared scanner directly, without the plugin, and compares the overlay
// with fixed frames for a 320 by 568 window.
TEST_F(QrPluginTest, TheScanScreenHasTheOverlayAndNoLibraryControls) {
  auto scanner = BrenxSDK_QRCode::sharedInstance();
  auto reader = scanner->startQrcodeScan();
  ASSERT_TRUE(reader);
  EXPECT_FALSE(reader->showsControls());
  EXPECT_FALSE(reader->wantsFullScreenLayout());
  EXPECT_FALSE(reader->scanner().isSymbologyEnabled(Symbology::I25));
  EXPECT_TRUE(reader->scanner().isSymbologyEnabled(Symbology::QRCode));
  EXPECT_FALSE(reader->controlsToolbar()->superview()) << "the library's tool bar is gone";
  EXPECT_EQ(scanner->line->frame(), ui::Rect(40, 220, 240, 1));
  EXPECT_EQ(scanner->cancelButton->frame(), ui::Rect(20, 568 - 50, 280, 40));
  EXPECT_DOUBLE_EQ(scanner->cancelButton->alpha(), 0.4);
  EXPECT_EQ(scanner->cancelButton->titleForState(ui::kControlStateNormal), "取消");
  EXPECT_EQ(scanner->labIntroudction->frame(), ui::Rect(15, 360, 290, 50));
  EXPECT_EQ(scanner->labIntroudction->text(), BrenxSDK_QRCode::kInstruction);
  EXPECT_EQ(scanner->labIntroudction->numberOfLines(), 2);
  std::vector<ui::Rect> frames;
  for (const auto& v : reader->view()->subviews()) frames.push_back(v->frame());
  // The four bands surround an opening of 280 by 280 at (20, 80). Its middle is at y = 80 + 140 =
  // 220, where the scan line lies, and the lowest band ends at 360 + 208 = 568, the window's
  // bottom.
  for (ui::Rect band : {ui::Rect(0, 0, 320, 80), ui::Rect(0, 80, 20, 280), ui::Rect(300, 80, 20, 280),
                        ui::Rect(0, 360, 320, 208)})
    EXPECT_NE(std::find(frames.begin(), frames.end(), band), frames.end()) << band.origin.x << "," << band.origin.y;
  // Later subviews lie above earlier ones, so the button has to come last to stay over the bands
  // and receive touches.
  EXPECT_EQ(reader->view()->subviews().back(), scanner->cancelButton);
}

TEST_F(QrPluginTest, AScanAnswersOnceTurnsTheTorchOffAndCloses) {
  call("startQrCodeScan", Value::array(), "scan");
  ASSERT_TRUE(runUntil([&] { return presentedReader() != nullptr; }));
  auto reader = presentedReader();
  EXPECT_EQ(BrenxSDK_QRCode::sharedInstance()->returnTextcallbackid, "scan");
  // The torch is switched on first, so finding it off at the end shows that the scan turned it
  // off.
  BrenxSDK_QRCode::sharedInstance()->turnOnLed();
  auto torch = media::CaptureDevice::defaultVideoDevice();
  EXPECT_EQ(torch->torchMode(), media::TorchMode::On);

  auto code = BrenxSDK_QREncoder::encoder("扫码内容 scanned");
  platform::media::testing::scanPicture(*reader, code);
  // The same picture again, as a camera would deliver a code held in view. It must not lead to a
  // second answer.
  platform::media::testing::scanPicture(*reader, code);
  ASSERT_TRUE(runUntil([&] { return !delegate->answersFor("scan").empty(); }));
  ASSERT_TRUE(runUntil([&] { return container->presentedViewController() == nullptr; }));
  // The waits above end with the first answer and the closed screen; a second answer would get its
  // chance to arrive here, before they are counted.
  settled();
  auto answers = delegate->answersFor("scan");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, CommandStatus::OK);
  EXPECT_EQ(answers[0].message, "扫码内容 scanned");
  EXPECT_FALSE(answers[0].keepCallback);
  EXPECT_TRUE(answers[0].successAnswer);
  EXPECT_EQ(torch->torchMode(), media::TorchMode::Off);
}

TEST_F(QrPluginTest, CameraFramesAreScannedWhileTheScreenIsShown) {
  // The plain grey frame holds no code, so scanning has to carry on past it to reach the bar code.
  media::CameraSource::setFrames({ui::Image::imageWithPixels(64, 64, std::vector<uint32_t>(64 * 64, 0xFF808080u)),
                                  qrtest::barsImage(qrtest::ean13Modules(kEan))},
                                 10);
  call("startQrCodeScan", Value::array(), "camera");
  ASSERT_TRUE(runUntil([&] { return !delegate->answersFor("camera").empty(); }));
  EXPECT_EQ(delegate->answersFor("camera")[0].message, kEan);
  ASSERT_TRUE(runUntil([&] { return container->presentedViewController() == nullptr; }));
}

TEST_F(QrPluginTest, CancelClosesWithoutAnAnswer) {
  call("startQrCodeScan", Value::array(), "scan");
  ASSERT_TRUE(runUntil([&] { return presentedReader() != nullptr; }));
  // Held in a local because the shared scanner's cancelButton is a different button once the next
  // scan has started.
  auto first = BrenxSDK_QRCode::sharedInstance()->cancelButton;
  first->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return container->presentedViewController() == nullptr; }));
  settled();
  EXPECT_TRUE(delegate->answersFor("scan").empty());
  // Cancelling sends neither success nor error: the page's callback is still open after the screen
  // has gone.
  EXPECT_TRUE(delegate->isCallbackOpen("scan"));

  // The next scan hides the old screen's button and brings a visible one.
  call("startQrCodeScan", Value::array(), "again");
  ASSERT_TRUE(runUntil([&] { return presentedReader() != nullptr; }));
  EXPECT_TRUE(first->isHidden());
  EXPECT_FALSE(BrenxSDK_QRCode::sharedInstance()->cancelButton->isHidden());
}

TEST_F(QrPluginTest, ChineseTextReadRightReachesThePage) {
  call("startQrCodeScan", Value::array(), "scan");
  ASSERT_TRUE(runUntil([&] { return presentedReader() != nullptr; }));
  // zbar reads these UTF-8 bytes right; their Shift-JIS form is no UTF-8.
  platform::media::testing::scanPicture(*presentedReader(), QrEncoder::imageForString("展示的文字", 250));
  ASSERT_TRUE(runUntil([&] { return !delegate->answersFor("scan").empty(); }));
  EXPECT_EQ(delegate->answersFor("scan")[0].status, CommandStatus::OK);
  EXPECT_EQ(delegate->answersFor("scan")[0].message, "展示的文字");
}

TEST_F(QrPluginTest, EncodeShowsTheCodeCentredWithAWayOut) {
  call("encode", {"展示的文字"}, "encode");
  ASSERT_TRUE(runUntil([&] { return container->presentedViewController() != nullptr; }));
  auto screen = std::dynamic_pointer_cast<QRCodeEncoderDemoViewController>(container->presentedViewController());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->data, "展示的文字");
  ui::Rect b = screen->view()->bounds();
  // In a view of 320 by 568 the picture's corner is at (35, 159).
  EXPECT_EQ(screen->imageView()->frame(), ui::Rect((b.width() - 250) / 2, (b.height() - 250) / 2, 250, 250));
  auto symbols = CodeScanner::scanImage(screen->imageView()->image());
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].text, "展示的文字");
  settled();
  EXPECT_TRUE(delegate->answersFor("encode").empty()) << "encode never answers";

  ASSERT_TRUE(screen->closeButton());
  screen->closeButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  EXPECT_TRUE(runUntil([&] { return container->presentedViewController() == nullptr; }));
}

// Page arguments of any type: no harm, encode shows the empty text's screen.
TEST_F(QrPluginTest, ArgumentsOfWrongTypes) {
  // An empty array, null, a number and an object. The screen is dismissed at the end of each pass,
  // because a screen left over would satisfy the next pass's wait at once.
  for (Value args : {Value::array(), Value{nullptr}, Value{42}, Value{Value::object()}}) {
    call("encode", args, "e");
    ASSERT_TRUE(runUntil([&] { return container->presentedViewController() != nullptr; }));
    settled();
    container->dismissViewControllerAnimatedCompletion(false, nullptr);
    ASSERT_TRUE(runUntil([&] { return container->presentedViewController() == nullptr; }));
  }
}

}  // namespace
