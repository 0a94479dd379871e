#pragma once
// The busy cursor over the whole program while long work runs on the GUI thread (a folder
// scan, a large playlist load, measuring the total duration). Guards nest; the cursor goes
// back when the outermost ends. A modal box or dialog opened in the middle of such work shows
// the normal arrow while it is up (NormalCursor).
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The normal arrow while it lives, when a busy cursor is up; nothing otherwise.
class NormalCursor {
public:
    NormalCursor();
    ~NormalCursor();
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;

private:
    bool set_ = false;
};
