#pragma once
// The order in which file managers list names: letters without regard to case, and runs of
// digits by their value, so that "t2" comes before "t10". Names are bytes as the file system
// gives them, read as UTF-8.
#include <QByteArrayView>

// Whether name `a` comes before name `b`. Names that differ only in case or in leading zeros
// are told apart by their bytes, so that the order is total and the same on every run.
bool NaturalNameLess(QByteArrayView a, QByteArrayView b);
