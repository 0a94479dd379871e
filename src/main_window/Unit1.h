#pragma once
// TForm1, the main window. It holds every control of the window and every event handler,
// under the names the handlers have; the handlers are defined in src/main_window/handlers/,
// one *Handlers.cpp file an area (the section comments below name them). Everything here runs on
// the GUI thread; handlers that pump (Pump()) can have other handlers run inside them.
#include "framework/ErrorBox.h"
#include "main_window/ActivationRule.h"
#include "notices/BalloonGeometry.h" // the sides of a balloon notice
#include "platform/Dialogs.h"        // OpenDialog1 (playlist)
#include "platform/Platform.h"
#include "settings/Settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QWindow;
class PictureButton;
class TBalloonControl;
class TListView;
class TMediaPlayer;
class TShape;
class TSpeedButton;
class TSpinEdit;
class TStatusBar;
class TTrackBar;
class TYTrackBar;
enum class DeviceMode : int; // playback

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // `arguments` are the start-up arguments (paths, as the bytes the system gave), without
    // the program name.
    explicit TForm1(Platform& platform, QList<QByteArray> arguments = {},
                    QWidget* parent = nullptr);
    ~TForm1() override;

    Platform& platform() { return platform_; }

    // ---- Controls -----------------------------------------------------------------------
    TListView* ListView1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QFrame* Panel2 = nullptr;
    PictureButton* ImPlay = nullptr;
    PictureButton* ImPause = nullptr;
    PictureButton* ImStop = nullptr;
    QFrame* Panel1 = nullptr;
    PictureButton* ImRew = nullptr;
    PictureButton* ImFF = nullptr;
    PictureButton* ImPrev = nullptr;
    PictureButton* ImNext = nullptr;
    TSpeedButton* BtnMode = nullptr;
    TTrackBar* TrackBar2 = nullptr;
    QFrame* Panel3 = nullptr;
    TYTrackBar* TrackBar1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label2 = nullptr;
    TSpinEdit* SpinEdit1 = nullptr;
    QLabel* Label3 = nullptr;
    TSpinEdit* SpinEdit2 = nullptr;
    QLabel* Label4 = nullptr;
    TSpinEdit* SpinEdit3 = nullptr;
    TShape* Shape1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TMediaPlayer* MediaPlayer1 = nullptr;

    // ---- Components without a place on screen --------------------------------------------
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    TBalloonControl* BalloonControl1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* PopupMenu3 = nullptr;

    // PopupMenu1 and its "Player Control" submenu N5.
    QAction* OpenFile1 = nullptr;
    QAction* SelectDirectory1 = nullptr;
    QAction* LoadPlaylistFromFile1 = nullptr;
    QAction* SavePlaylistToFile1 = nullptr;
    QAction* RemoveFromList1 = nullptr;
    QAction* ClearAll1 = nullptr;
    QAction* ChangeListColour1 = nullptr;
    QAction* ChangeFontColour1 = nullptr;
    QMenu* N5 = nullptr;
    QAction* Play1 = nullptr;
    QAction* Stop1 = nullptr;
    QAction* Pause1 = nullptr;
    QAction* Next1 = nullptr;
    QAction* Prev1 = nullptr;
    QAction* FF1 = nullptr;
    QAction* Rew1 = nullptr;
    QAction* VolUp1 = nullptr;
    QAction* VolDown1 = nullptr;
    QAction* OpenVolumeMixer1 = nullptr;
    QAction* LoadLastSessionatstart1 = nullptr;
    QAction* Reset1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Exit1 = nullptr;
    // PopupMenu2 (play mode) and PopupMenu3 (countdown).
    QAction* Normal1 = nullptr;
    QAction* Shuffle1 = nullptr;
    QAction* Repeat1 = nullptr;
    QAction* InsertTotalDuration1 = nullptr;

    // ---- Program-wide values -------------------------------------------------------------
    QString ExeDir; // folder of the executable, no trailing '/'
    // Where Tovix.ini and loadlast.tvx live: ExeDir, or ~/.config/tovix for an installed copy
    // (platform/FilesFolder.h); chosen once in FormCreate.
    QString FilesDir;
    QString LastDir;                        // last folder of the media-file or playlist dialogs
    int Volume = settings::Values{}.volume; // volume step 0..20
    // The volume heard, as a linear fraction of full scale: the slider's step / 20, or the
    // exact value the desktop's mixer set (what MPRIS shows as Volume).
    double VolumeLevel = 0.0;
    QList<QByteArray> StartupArguments;

    // ---- Handlers: main window (Unit1.cpp; FormActivate and FormClose in
    // handlers/SessionHandlers.cpp) ---------------------------------------------------------
    void FormCreate();
    void FormActivate();
    // Writes the settings and then the session file; errors are swallowed.
    void FormClose();
    void BitBtn2Click();
    void Exit1Click();
    // The desktop ends the session (SIGTERM at logout, SIGHUP): the window closes as by its
    // close box, writing the settings and then the session, once. A request made before the
    // first activation has run waits for it, so that the last session is read back before
    // the list is written over it.
    void EndOfSession();
    // The window is closing or the program ending (close, Exit, Reset's restart).
    bool Closing() const { return closing_; }

    // ---- Handlers: session, start-up arguments and reset (handlers/SessionHandlers.cpp)
    void LoadLastSessionatstart1Click();
    void Reset1Click();
    // Starts the program's own executable anew, with no arguments, and ends this instance
    // without the close handler.
    void AppRestart();
    // Ends the program without the close handler (restart, end of the desktop session).
    void EndWithoutClose();
    // "<FilesDir>/loadlast.tvx".
    QString SessionFilePath() const;

    // ---- Handlers: volume and mixer (handlers/VolumeHandlers.cpp) ---------------------------
    void TrackBar2Change();
    // Sets the process-wide wave volume (low word left, high word right); true when set.
    bool SetWaveVolume(std::uint32_t leftRight);
    // The desktop's mixer changed the volume to `leftRight` (the device's report): the slider
    // moves to the nearest step without setting the volume back, VolumeLevel takes the exact
    // value of the louder channel, and Volume the step, so that the settings keep it.
    void MediaPlayer1VolumeChange(quint32 leftRight);
    // No sound server answers (the device's report, once until a server is back): a notice
    // says so once; the track plays on and the sound comes back by itself.
    void MediaPlayer1OutputLost();
    void VolUp1Click();
    void VolDown1Click();
    void OpenVolumeMixer1Click();
    // Starts the first installed desktop mixer; nothing happens when none is installed.
    void OpenVolMixerClick();

    // ---- Handlers: playback ----------------------------------------------------------------
    // Transport (handlers/TransportHandlers.cpp), play modes (PlayModeHandlers.cpp), the
    // playback tick and the position display (PlaybackTickHandlers.cpp).
    //
    // Playback state:
    int CurrentIndex = -1;      // the row DoPlay last started; -1 before the first
    bool StoppedByUser = false; // Stop stopped the device: the tick does not advance
    bool RandomPending = false; // Random mode: Next/Prev selected the row the next Play starts
    bool SeekDragging = false;  // a mouse button went down on the seek bar
    bool FFHeld = false;        // the FF picture is held down: its scan runs
    bool RewHeld = false;       // the same for Rew
    bool TickRunning = false;   // a tick is under way: ticks falling due meanwhile are skipped

    // Opens and starts row `index`, whose file is `path`; a missing file is told in a message.
    void DoPlay(const QByteArray& path, int index);
    // Plays the selected or the first row, whatever the play mode (start-up).
    void PlayClick();
    void ImPlayClick();
    void ImPauseClick();
    void ImStopClick();
    void ParsePlay();
    void ParseStop();
    void ParsePause();
    void Play1Click();
    void Stop1Click();
    void Pause1Click();
    void FF1Click();
    void Rew1Click();
    // One step of a twentieth of the track forward (+1) or back (-1), for FF, Rew and their
    // pictures' clicks.
    void StepPosition(int direction);
    void ImPlayMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImPlayMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImPauseMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImPauseMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImStopMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImStopMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImPrevMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImPrevMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImNextMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImNextMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // The scans: they loop, pumping, until the release clears FFHeld / RewHeld.
    void ScanWhileHeld(const bool& held, int direction);
    void ImFFMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImFFMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImRewMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ImRewMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void TrackBar1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void TrackBar1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ListView1DblClick();
    // Play modes, Next and Prev.
    void BtnModeMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Normal1Click();
    void Shuffle1Click();
    void Repeat1Click();
    void ImNextClick();
    void ImPrevClick();
    void Next1Click();
    void Prev1Click();
    // Selects the row after (+1) or before (-1) the first selected one and, while a track
    // plays or pauses, starts it; with no row selected, the "No track is selected." notice.
    void StepToNeighbour(int direction);
    // Two names, two jobs. Timer1Timer is the playback tick itself: it notices the end of a
    // track, starts the next row by the play mode and refreshes the position display; it may
    // raise. Timer1Tick is what Timer1's timeout (and a track's end) runs: a guard that skips
    // the tick while one is already under way (for instance behind its own "File not found"
    // message), runs Timer1Timer with its errors going to the error box, then updates the
    // next-track hint. Call Timer1Tick to tick as the timer does; Timer1Timer only from it.
    void Timer1Timer();
    void Timer1Tick();
    // The open track played to its end (the device's report): while Timer1 is on, the tick
    // runs at once, as if Timer1 had fired now (the same guard; its rhythm starts again).
    void MediaPlayer1TrackEnd();
    // Tells the media device which file the tick will start when the playing track ends (in
    // Normal and Loop mode; none in Random mode, while the tick is off, or when no row
    // follows), so that it can follow without a gap. Cheap: the device hears only changes.
    void UpdateNextHint();
    // The display refresh of a playing track: seek bar and the three status bar panels.
    void RefreshPositionDisplay();
    // What the window shows once nothing plays (the end of the list in Normal mode, or a next
    // track that could not be opened): the seek bar at 0, empty status bar, the caption
    // "Tovix v1.0", Play and Pause at rest, the tick off.
    void ShowEndOfPlay();

    // Helpers of the handlers above.
    void ShowNoTrackSelected();
    void ClearPositionDisplay();
    // Binds the playback controls (src/main_window/Unit1PlaybackBindings.cpp).
    void BindPlayback();

    // ---- Helpers that several handler files share (src/main_window/Unit1Helpers.cpp) -------
    // A track is open on the media device and reports one of the seven device modes.
    bool IsMedia() const;
    bool DeviceModeIs(DeviceMode mode) const;
    bool PlayingOrPaused() const;
    // Row `index`'s path; a row without one raises "List index out of bounds (0)".
    QByteArray RowPath(int index) const;
    // Makes row `index` the focused row, then selects it.
    void FocusSelect(int index);
    void ClearSelection();
    // Row `index` becomes the only selected row, focused, in a list that has the focus.
    void SelectOnly(int index);
    void SetTimer1(bool on);
    void ShowPicture(PictureButton* button, const char* name);
    // Shows `text` in a balloon notice of two seconds pointing at `control` from the given side.
    void ShowNotice(QWidget* control, TBalloonVert vertical, TBalloonHoriz horizontal,
                    const QString& text);

    // ---- The key rules (src/main_window/Unit1Shortcuts.cpp) --------------------------------
    // The popup-menu shortcut that `key` with `modifiers` triggers, whichever control has the
    // keyboard focus, or nullptr. Public for the tests of the key rules.
    QAction* ShortcutActionFor(int key, Qt::KeyboardModifiers modifiers) const;

    // ---- Handlers: shutdown ------------------------------------------------------------------
    // The countdown (handlers/ShutdownHandlers.cpp): "Enable", "Disable", the tick.
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Timer2Timer();
    // Asks the system to end the session and power off; `flags` as countdown::kEwxShutdown
    // and kEwxForce (src/shutdown/Countdown.h). Returns at once, true when the request was
    // sent; the system's answer comes later to `done` (true when it accepted the request).
    bool ExitWindowsWithPrivilege(int flags, std::function<void(bool accepted)> done = {});
    // "Insert Total Duration" (handlers/TotalDurationHandlers.cpp).
    void InsertTotalDuration1Click();
    // The countdown values: the field values read at arming, and its times on the monotonic
    // clock (Clock::monotonicUs), which the local time never moves.
    int ShutHours = 0;
    int ShutMinutes = 0;
    int ShutSeconds = 0;
    qint64 ShutStart = 0;     // monotonic µs at arming
    qint64 ShutDuration = 0;  // ms
    qint64 ShutEnd = 0;       // monotonic µs at which 0:00:00 is reached
    qint64 ShutRemaining = 0; // µs left at the last tick
    bool ShutFired = false;   // reached 0:00:00, until Disable: no next track is prepared
    // ---- end of Handlers: shutdown -----------------------------------------------------------

    // ---- Playlist files and settings -----------------------------------------------------------
    // "Save Playlist" / "Open Playlist" (handlers/PlaylistFileHandlers.cpp; WriteListFile and
    // ReadListFile are in src/playlist/ListFile.h).
    void SavePlaylistToFile1Click();
    void LoadPlaylistFromFile1Click();
    // The settings file (handlers/SettingsHandlers.cpp; keys and defaults in
    // Settings.h). ReadIni sets Volume and the volume slider, LastDir, the list's two colours
    // and the session switch; a colour text that is no colour is told in the error box and the
    // keys from it on keep the window's state (creation goes on).
    void ReadIni();
    // Writes the settings; a refused write is swallowed after 2 ms.
    void WriteIni();
    // The window's state as settings, and back; Reset applies a default-made Values.
    settings::Values SettingsOfWindow() const;
    void ApplySettings(const settings::Values& values);
    // ---- end of Playlist files and settings ----------------------------------------------------

    // ---- Handlers: playlist ----------------------------------------------------------------
    // Adding tracks (handlers/AddTracksHandlers.cpp), drops (DropHandlers.cpp) and editing
    // the list (EditListHandlers.cpp). Paths are the bytes the file system gives; a QString path is
    // turned into them with QFile::encodeName.
    //
    // One path into the list, by its extension: a ".tvx" playlist file is read (its rows
    // replace the list's; "Error loading list" when it cannot be), a media file becomes a row
    // with its absolute path (whether it exists is not looked at), anything else is refused
    // with a notice at the list.
    void FileToListView(const QByteArray& path);
    void FileToListView(const QString& path);
    // The media files of one folder, "*.mp3" files first, then WAV, WMA and MIDI, each group
    // in natural name order (NaturalOrder.h: "t2" before "t10"); sub-folders are not entered.
    // The busy cursor shows while it works.
    void ParseDir(const QByteArray& folder);
    // Dropped items in the order given: files go to FileToListView, folders to ParseDir, and
    // items that no longer exist are skipped.
    void WMDropFiles(const QList<QByteArray>& paths);
    // "&File" and "Select Files": the media-file dialog (OpenDialog1), rows added exactly as
    // chosen.
    void BitBtn1Click();
    void OpenFile1Click();
    // "Select Directory": a folder chosen in the folder browser goes to ParseDir.
    void SelectDirectory1Click();
    // The folder browser; true (and `folder` set) when a folder was chosen. A `folder` that is
    // not an existing folder is emptied first; a non-empty one is where the browser opens.
    bool BrowseForFolder(const QString& caption, const QString& root, QString& folder);
    // Dragging rows inside the list: `x`, `y` in the list's viewport. `source` is where the
    // drag came from.
    void ListView1DragOver(QObject* source, int x, int y, bool& accept);
    void ListView1DragDrop(QObject* source, int x, int y);
    void RemoveFromList1Click();
    void ClearAll1Click();
    void ChangeListColour1Click();
    void ChangeFontColour1Click();
    // OpenDialog1: the media-file dialog's filter, and the filter entry and first file chosen
    // last, kept for the run.
    Dialogs::FileDialogRequest OpenDialog1;
    // ColorDialog1: the colour last chosen in the colour dialog (black before the first).
    QColor ColorDialog1Color{Qt::black};
    // ---- end of Handlers: playlist ---------------------------------------------------------

    // ---- Handlers: notices and the about window (handlers/AboutHandlers.cpp) --------------
    // "About": creates the about window when Form2 is empty, then shows it (non-modal) and
    // brings it to the front.
    void About1Click();
    // ---- end of Handlers: notices and the about window --------------------------------------

Q_SIGNALS:
    // The open track's position was moved other than by playing on: a release of the seek
    // bar, a step of FF or Rew, each step of their scans.
    void PositionJumped();

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // ---- Playlist: drops of files and folders onto any part of the window (DropHandlers.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // ---- end of Playlist drops

private:
    void CreateControls();
    void CreateMenus();
    void BindHandlers();
    void LoadSkin();
    // Connects `signal` of `sender` to `handler`, so that an error escaping the handler
    // reaches the application's error box. The handler may take the signal's arguments.
    template <class Sender, class Signal, class... Args>
    void Bind(Sender* sender, Signal signal, void (TForm1::*handler)(Args...)) {
        connect(sender, signal, this,
                [this, handler](Args... args) { RunHandler([&] { (this->*handler)(args...); }); });
    }
    void TrackActivation(QWindow* window);
    // Runs the activation handler of the first showing when the focus has not come by then.
    void ActivateIfShownWithoutFocus();

    // Runs the activation handler (errors go to the error box).
    void RunFormActivate();

    ActivationTracker activation_;
    bool shown_ = false;               // the window has been shown once
    bool activatedOnce_ = false;       // the activation handler has run once
    bool endOfSessionPending_ = false; // EndOfSession came before that

    Platform& platform_;
    bool closing_ = false;
    bool volumeFromOutside_ = false; // the slider follows the mixer: its volume is not set back
};

// The volume word of a slider step: step x 3275 in both 16-bit halves.
std::uint32_t VolumeWord(int step);
