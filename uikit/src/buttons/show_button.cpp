// The show button "uikitQshowbtn": a push button that shows its caption.
#include <uikit.h>

#include "buttons/push_button.h"

UIKIT_API LRESULT SHOWBTNWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::buttons::pushButtonProcedure(window, message, wParam, lParam, uikit::buttons::drawCaption);
}
