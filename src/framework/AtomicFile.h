#pragma once
// The one way the program replaces a file of its own (settings, session, playlists).
//
// The new content goes to a file of its own in the target's folder: an unnamed one where the
// file system allows it (so a killed program leaves nothing behind), otherwise a hidden
// ".<name>.tmp-<random>". Every write is checked, then the data is synced to the disk and the
// file closed, each checked too; only when all of that succeeded is the new file renamed over
// the target, in one step. Until then the old file is never touched: a full disk, a folder
// that vanishes, an interrupted program or any other failure leaves it byte for byte as it
// was, and the temporary file is removed.
//
// A target that is read-only (no write permission bit at all, which holds for root too) or in
// a read-only folder is refused, not replaced. A target that is a symbolic link is replaced
// at the file it points to. The new file keeps the old file's permission bits; a new one gets
// the usual ones (0666 less the umask).
//
// Blocking: every call does its file-system work at once, on the calling thread.
#include <QByteArrayView>
#include <QString>

class AtomicFile {
public:
    explicit AtomicFile(const QString& path);
    // Discards the new content unless it was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Checks the target and its folder and creates the temporary file. False (with
    // errorString()) when refused or failed.
    bool open();
    // Appends `bytes`, all of them or fail. A failure is final: commit() then fails too.
    bool write(QByteArrayView bytes);
    // Syncs, closes and renames the new file over the target. False (with errorString())
    // when any step before the rename failed; the old file is then untouched.
    bool commit();
    // Drops the new content; the target is left as it is.
    void discard();

    // Why the last step failed: the file's name and the system's reason.
    QString errorString() const { return error_; }

private:
    bool fail(const char* step, int error);
    void removeTemporary();

    QString path_;
    QByteArray folder_;   // the folder the target lies in (encoded)
    QByteArray name_;     // the target's name in that folder (encoded)
    QByteArray tempName_; // the temporary file's name, once it has one
    int folderFd_ = -1;   // the folder, held open so a folder put in its place is not used
    int fd_ = -1;         // the new file while it is written
    bool failed_ = false; // a step failed; nothing more is done
    QString error_;
};
