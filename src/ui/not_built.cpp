#include "ui/error_reset.h"
#include "ui/errors.h"
#include "ui/gpio.h"
#include "ui/labels.h"
#include "ui/nuova.h"

// The menus come later; the error catalogue they fill is ready now.
void InitMenuNova(Works* works) { InitErrorCatalogue(works); }
void LoadButtons(Works*, RixParams) {}
void GPIO(Works*) {}
// Soft-key captions: written by the menu code once it exists.
void SetAttenuatorLabel(Works*) {}
void SetManualTuneModeCaption(Works*, const char*) {}
// Error reset: built with the error tiles.
void GestErroreSerial(Works*) {}
