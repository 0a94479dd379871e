#pragma once
// Records a private server's null sink through its monitor with the parec tool while alive.
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdint>
#include <cstring>
#include <vector>

class MonitorRecorder {
public:
    static constexpr int kRate = 44100;

    // `env` reaches the server (PrivatePulse::clientEnvironment and the like).
    MonitorRecorder(const QProcessEnvironment& env, const char* sink) {
        proc_.setProcessEnvironment(env);
        proc_.start("parec", {QStringLiteral("--device=%1.monitor").arg(QLatin1String(sink)),
                              "--raw", "--format=s16le", QStringLiteral("--rate=%1").arg(kRate),
                              "--channels=2", "--latency-msec=20"});
    }
    ~MonitorRecorder() { finish(); }
    bool started() { return proc_.waitForStarted(5000); }
    // Stops recording; the left channel of what was heard.
    std::vector<std::int16_t> finish() {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.terminate();
            proc_.waitForFinished(5000);
        }
        data_ += proc_.readAllStandardOutput();
        std::vector<std::int16_t> left(static_cast<std::size_t>(data_.size() / 4));
        for (std::size_t i = 0; i < left.size(); ++i)
            std::memcpy(&left[i], data_.constData() + i * 4, 2);
        return left;
    }
    qint64 bytesSoFar() {
        data_ += proc_.readAllStandardOutput();
        return data_.size();
    }

private:
    QProcess proc_;
    QByteArray data_;
};
