// The accelerated window back end on a display with OpenGL (run under a
// display server; skipped on the offscreen platform, which has none): the
// picture drawn by the graphics card equals the headless runner's frame,
// and scan-line mode leaves every second row black.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "display/framebuffer_driver.h"
#include "host/frame_pacing.h"
#include "qt/accelerated_view.h"
#include "qt/main_window.h"
#include "qt_program.h"
#include "support/headless.h"

namespace {

// The channels of a pixel cut to the console's five bits, so that 5-6-5 and
// 8-8-8 pictures of the same colours compare equal.
uint32_t FiveBits(QRgb p) { return (qRed(p) >> 3) << 10 | (qGreen(p) >> 3) << 5 | (qBlue(p) >> 3); }

class QtAccelerated : public QtProgram {};

TEST_F(QtAccelerated, PictureEqualsTheHeadlessFrameWithScanLineRowsBlack) {
    if (!OpenGlAvailable()) GTEST_SKIP() << "no OpenGL on this display";
    constexpr int Frames = 90;
    const std::string shot = (Dir / "headless.png").string();
    const HeadlessResult headless = RunHeadless({Demo, "--frames", std::to_string(Frames), "--screenshot", shot});
    ASSERT_EQ(headless.Status, 0) << headless.Err;
    const QImage expected = QImage(QString::fromStdString(shot)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), QSize(240, 160));

    for (const int flags : {0, int{DriverScanline}}) {
        StartWithDemo();
        SelectFrameBufferDriver(1, flags);
        ASSERT_EQ(CurrentFrameBufferID, 1);
        Ui->SetClientSize(240, flags ? 320 : 160);  // one screen pixel per surface pixel
        Running = 1;
        for (int i = 0; i < Frames; ++i) {
            int code = 0;
            Ui->PumpEvents(false, code);
            RunIdleFrame();
        }
        auto* view = QtMainWindow()->View->findChild<AcceleratedView*>();
        ASSERT_NE(view, nullptr);
        const QImage shown = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(240, flags ? 320 : 160));
        int differing = 0, lit = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                if (flags && y % 2) {
                    lit += (shown.pixel(x, y) & 0xFFFFFF) != 0;
                    continue;
                }
                differing += FiveBits(shown.pixel(x, y)) != FiveBits(expected.pixel(x, flags ? y / 2 : y));
            }
        EXPECT_EQ(differing, 0) << flags;
        EXPECT_EQ(lit, 0) << flags;
        CloseProgram();
    }
}

}  // namespace
