/*
 * Orders names the way NaturalNameLess promises. Both names are decoded from UTF-8 and walked
 * together: where both sides stand on a digit, compareNumbers weighs the two runs by value and
 * steps past them, and otherwise one case-folded UTF-16 unit is compared at a time. When all of
 * that ties, the raw bytes decide.
 */
#include "playlist/NaturalOrder.h"

#include <QString>
#include <string_view>

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Compares the digit runs starting at a[i] and b[j] by value and moves both past them.
// Returns <0, 0 or >0.
int compareNumbers(const QString& a, qsizetype& i, const QString& b, qsizetype& j) {
    // Leading zeros are skipped, so "007" and "7" weigh the same here; the byte comparison at the
    // end still tells them apart.
    while (i < a.size() && a[i] == QLatin1Char('0')) {
        ++i;
    }
    while (j < b.size() && b[j] == QLatin1Char('0')) {
        ++j;
    }
    const qsizetype startA = i;
    const qsizetype startB = j;
    while (i < a.size() && isDigit(a[i])) {
        ++i;
    }
    while (j < b.size() && isDigit(b[j])) {
        ++j;
    }
    const qsizetype lengthA = i - startA;
    const qsizetype lengthB = j - startB;
    // With the zeros gone, the longer run is the larger number ("10" beats "9"). Runs of equal
    // length compare as text, which for ASCII digits matches their value, so runs of any length
    // work without conversion to an integer.
    if (lengthA != lengthB) {
        return lengthA < lengthB ? -1 : 1;
    }
    return QStringView(a).mid(startA, lengthA).compare(QStringView(b).mid(startB, lengthB));
}

} // namespace

bool NaturalNameLess(QByteArrayView a, QByteArrayView b) {
    const QString left = QString::fromUtf8(a);
    const QString right = QString::fromUtf8(b);
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < left.size() && j < right.size()) {
        if (isDigit(left[i]) && isDigit(right[j])) {
            if (const int order = compareNumbers(left, i, right, j); order != 0) {
                return order < 0;
            }
            // The runs are equal and both indexes are already past them, so the walk goes on after
            // the numbers.
            continue;
        }
        const char16_t x = left[i].toCaseFolded().unicode();
        const char16_t y = right[j].toCaseFolded().unicode();
        if (x != y) {
            return x < y;
        }
        ++i;
        ++j;
    }
    // When exactly one name has characters left, the other name matched it all the way to its own
    // end, so it comes first.
    if ((i < left.size()) != (j < right.size())) {
        return j < right.size(); // the shorter name first
    }
    // Names equal up to case and leading zeros, such as "T01" and "t1", are ordered by their
    // bytes. Identical names give false, which keeps the order strict.
    return std::string_view(a.data(), std::size_t(a.size())) <
           std::string_view(b.data(), std::size_t(b.size()));
}
