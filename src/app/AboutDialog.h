#pragma once

#include "ui/Dialog.h"

// The about box: template 100, no controls bound, every message handled by the base dialog.
class CAboutDialog : public ui::Dialog {
public:
    CAboutDialog();
};
