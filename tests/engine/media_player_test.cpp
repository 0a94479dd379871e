// TMediaPlayer over the real engine: the errors its callers rely on, and that it passes the
// contract of the device through unchanged.
#include "engine/EngineFixture.h"

#include "framework/Exception.h"
#include "playback/TMediaPlayer.h"
#include "support/NoMediaDevice.h"

#include <functional>

namespace {

class TMediaPlayerTest : public EngineFixture {
protected:
    AudioEngineDevice device;
    // Declared after device, so the engine device is built before the player and destroyed after
    // it.
    TMediaPlayer player{device};
};

// Raises EMCIDeviceError and gives its text; an empty string when nothing was raised.
QString errorOf(const std::function<void()>& f) {
    // Only EMCIDeviceError is caught here; any other exception leaves the lambda and fails the
    // test.
    try {
        f();
    } catch (const EMCIDeviceError& e) {
        return e.message();
    }
    return {};
}

TEST_F(TMediaPlayerTest, CommandsThatNeedATrackRaiseWhenNoneIsOpen) {
    // Each command carries its name so that a failing expectation shows which one did not raise.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Play", [&] { player.Play(); }},           {"Pause", [&] { player.Pause(); }},
        {"Stop", [&] { player.Stop(); }},           {"SetPosition", [&] { player.SetPosition(5); }},
        {"Length", [&] { (void)player.Length(); }},
    };
    for (const auto& [name, command] : commands)
        EXPECT_EQ(errorOf(command), "No MCI device open") << name;
    // Close, Position and Mode are the exceptions: with no track open they raise nothing and
    // report 0 and no mode.
    EXPECT_EQ(errorOf([&] { player.Close(); }), QString());
    EXPECT_EQ(player.Position(), 0);
    EXPECT_EQ(player.Mode(), std::nullopt);
}

TEST_F(TMediaPlayerTest, AFailedOpenRaisesTheDeviceTextAndLeavesNothingOpen) {
    player.SetFileName(makeWav("good.wav", 1.0));
    // A track is opened and left playing, so the later failed Open must close it.
    player.Open();
    player.Play();
    player.SetFileName(bytes("missing.wav"));
    const QString error = errorOf([&] { player.Open(); });
    EXPECT_TRUE(error.contains("missing.wav")) << error.toStdString();
    EXPECT_TRUE(error.contains("does not exist")) << error.toStdString();
    EXPECT_EQ(player.Mode(), std::nullopt); // the playing track was closed first
    // The rejected name stays set after the failure.
    EXPECT_EQ(player.FileName(), bytes("missing.wav"));
}

TEST_F(TMediaPlayerTest, ADeviceThatFailsWithoutATextGivesUnknownErrorCode) {
    NoMediaDevice mute;
    // The device refuses the open but gives an empty answer, so the player must supply its own
    // text.
    mute.openAnswer = QString();
    TMediaPlayer p(mute);
    EXPECT_EQ(errorOf([&] { p.Open(); }), "Unknown error code");
}

TEST_F(TMediaPlayerTest, PlaysSeeksAndEndsThroughTheEngine) {
    player.SetFileName(makeWav("t.wav", 1.0));
    player.Open();
    EXPECT_EQ(player.Length(), 1000);
    EXPECT_EQ(player.Mode(), DeviceMode::Stopped);
    // SetPosition clamps instead of raising: -300 becomes 0, and 5000 becomes the 1000 ms length
    // of the one-second file.
    EXPECT_EQ(errorOf([&] { player.SetPosition(-300); }), QString());
    EXPECT_EQ(player.Position(), 0);
    EXPECT_EQ(errorOf([&] { player.SetPosition(5000); }), QString());
    EXPECT_EQ(player.Position(), 1000);
    player.Play(); // at the end: from the start again
    EXPECT_EQ(player.Mode(), DeviceMode::Playing);
    player.Pause();
    EXPECT_EQ(player.Mode(), DeviceMode::Paused);
    player.Play();
    // After the resume the track runs to its end and stops there, with its position at its length.
    ASSERT_TRUE(waitFor([&] { return player.Mode() == DeviceMode::Stopped; }));
    EXPECT_EQ(player.Position(), player.Length());
}

} // namespace
