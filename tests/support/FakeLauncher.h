#pragma once
// Records the programs it is asked to start; `installed` says which ones "exist".
#include "platform/Launcher.h"

#include <QList>
#include <QMap>

class FakeLauncher : public Launcher {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };
    QMap<QString, QString> installed; // program name -> full path
    bool startResult = true;
    QList<Call> calls;

    QString findExecutable(const QString& program) const override {
        return installed.value(program);
    }
    bool startDetached(const QString& program, const QStringList& arguments) override {
        calls.append({program, arguments});
        return startResult;
    }
};
