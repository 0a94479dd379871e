#pragma once
// Random commands over a media device as fast as they come: every answer stays within the
// contract of src/playback/MediaDevice.h and nothing hangs (a deadlock ends the test by its
// timeout). The same body runs over the real engine and the fake, so neither drifts from it.
#include "playback/MediaDevice.h"

#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <vector>

// How a device "plays a little" between commands: the real one by letting time pass.
inline void LetTimePass(int ms) {
    QTest::qWait(ms);
}

// Runs `steps` commands over `files` (which all open); returns the steps done before the
// first failure. `letPlay(ms)` lets the device play for about `ms`.
inline int RunRandomCommands(MediaDevice& device, const std::vector<QByteArray>& files, int steps,
                             const std::function<void(int ms)>& letPlay = LetTimePass) {
    std::mt19937 random(20240601);
    int done = 0;
    for (; done < steps; ++done) {
        switch (random() % 8) {
        case 0:
            EXPECT_EQ(device.open(files[random() % files.size()]), QString());
            break;
        case 1:
        case 2:
            device.play();
            if (device.isOpen()) {
                EXPECT_EQ(device.mode(), DeviceMode::Playing);
            }
            break;
        case 3:
            device.pause();
            break;
        case 4:
            device.stop();
            if (device.isOpen()) {
                EXPECT_EQ(device.mode(), DeviceMode::Stopped);
            }
            break;
        case 5: {
            const std::int64_t target =
                static_cast<std::int64_t>(random() % (device.length() + 200)) - 100;
            device.seek(target);
            if (device.isOpen()) {
                EXPECT_EQ(device.position(), std::clamp<std::int64_t>(target, 0, device.length()));
            }
            break;
        }
        case 6:
            if (random() % 4 == 0)
                device.close();
            break;
        default:
            letPlay(static_cast<int>(random() % 30));
            break;
        }
        if (device.isOpen()) {
            EXPECT_GE(device.position(), 0);
            EXPECT_LE(device.position(), device.length());
            EXPECT_TRUE(device.mode().has_value());
        } else {
            EXPECT_EQ(device.mode(), std::nullopt);
        }
        if (::testing::Test::HasFailure())
            break;
    }
    return done;
}
