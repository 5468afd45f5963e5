#include "app/AboutDialog.h"

#include "res/Resources.h"

CAboutDialog::CAboutDialog() : ui::Dialog(res::aboutBoxTemplate(), nullptr) {}
