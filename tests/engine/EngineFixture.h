#pragma once
// What every engine test needs: a temporary folder for the files it makes, and the certainty
// that no sound server of the developer's is reached (PULSE_SERVER names a socket that does
// not exist, so the engine falls back to its null output unless a test starts its own server).
#include "engine/AudioTestFiles.h"
#include "support/NoSoundServer.h"

#include "audio/AudioEngineDevice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

class EngineFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseNoSoundServer(); }

    QString path(const QString& name) const { return dir_.filePath(name); }
    QByteArray bytes(const QString& name) const { return QFile::encodeName(path(name)); }

    // A stereo 1 kHz tone of `seconds` as a 16-bit WAV.
    QByteArray makeWav(const QString& name, double seconds, int rate = 44100, int channels = 2) {
        EXPECT_TRUE(
            writeFile(path(name), testaudio::wavBytes(rate, channels,
                                                      testaudio::tone(rate, channels, seconds))));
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

// Threads of this process that play a track.
inline int playbackThreads() {
    int n = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "tovix-play")
            ++n;
    }
    return n;
}
