#pragma once
// What every engine test needs: a temporary folder for the files it makes, and the certainty
// that no sound server of the developer's is reached (PULSE_SERVER names a socket that does
// not exist, so the engine falls back to its null output unless a test starts its own server).
#include "engine/AudioTestFiles.h"
#include "support/NoSoundServer.h"

#include "audio/AudioEngineDevice.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <random>

class EngineFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseNoSoundServer(); }

    QString path(const QString& name) const { return dir_.filePath(name); }
    QByteArray bytes(const QString& name) const { return QFile::encodeName(path(name)); }

    // A stereo 1 kHz tone of `seconds` as a 16-bit WAV.
    QByteArray makeWav(const QString& name, double seconds, int rate = 44100, int channels = 2) {
        EXPECT_TRUE(testaudio::writeFile(
            path(name),
            testaudio::wavBytes(rate, channels, testaudio::tone(rate, channels, seconds))));
        return bytes(name);
    }

    // `name` encoded from a tone of `seconds` with the ffmpeg tool.
    QByteArray makeEncoded(const QString& name, double seconds, const QStringList& codecArgs) {
        const QString wav = name + ".source.wav";
        makeWav(wav, seconds);
        EXPECT_TRUE(testaudio::encode(path(wav), path(name), codecArgs)) << name.toStdString();
        return bytes(name);
    }

    QTemporaryDir dir_;
};

// Waits (pumping events) until `condition` holds or `ms` pass; true when it holds.
template <typename F> bool waitFor(F condition, int ms = 5000) {
    return QTest::qWaitFor(condition, ms);
}

// Random commands as fast as they come, over `files`: every answer stays within the contract
// and nothing hangs (a deadlock ends the test by its timeout). Returns the steps done.
inline int hammer(AudioEngineDevice& device, const std::vector<QByteArray>& files, int steps) {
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
            QTest::qWait(static_cast<int>(random() % 30)); // let it play a little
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
