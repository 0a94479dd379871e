// The main window's "About" item.
#include "main_window/Unit1.h"
#include "notices/Unit2.h"

// Creates the about window when there is none (owned by the application, not by the main
// window), then shows it without making it modal and brings it to the front.
void TForm1::About1Click() {
    if (Form2 == nullptr) {
        Form2 = new TForm2(nullptr);
    }
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
}
