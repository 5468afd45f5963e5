// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for any Qt 6 program: a QDialog with the same 26 plain widgets as the player's window
// (24 controls with ids and 2 labels), at the same places, with Qt's default font and style.
#include "FirstPaintProbe.h"
#include "res/Resources.h"
#include "ui/DialogUnits.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    bench::installFirstPaintProbe(application);
    const auto& tmpl = res::playerDialogTemplate();
    const ui::BaseUnits units{7, 13}; // what the player measures for its font
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Sorvanti"));
    auto size = ui::dialogSize(tmpl, units);
    dialog.setFixedSize(size.width, size.height);
    for (const auto& row : tmpl.controls) {
        QString text = QString::fromUtf8(row.text.data(), static_cast<qsizetype>(row.text.size()));
        QWidget* widget = nullptr;
        switch (row.kind) {
        case ui::ControlKind::Button:
        case ui::ControlKind::DefaultButton:
            widget = new QPushButton(text, &dialog);
            break;
        case ui::ControlKind::Edit:
            widget = new QLineEdit(&dialog);
            break;
        case ui::ControlKind::ListBox:
            widget = new QListWidget(&dialog);
            break;
        case ui::ControlKind::Trackbar:
            widget = new QSlider(Qt::Horizontal, &dialog);
            break;
        case ui::ControlKind::Static:
        case ui::ControlKind::Icon:
            widget = new QLabel(text, &dialog);
            break;
        }
        auto rect = ui::controlRect(row, units);
        widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    dialog.show();
    return application.exec();
}
