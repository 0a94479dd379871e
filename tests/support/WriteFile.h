#pragma once
// The tests' and benchmarks' one way to lay down a file they made: `bytes` at `path`, replacing
// a file there. False when the file cannot be opened or not all of it is written.
#include <QByteArray>
#include <QFile>
#include <QString>

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
