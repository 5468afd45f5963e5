// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt/TrackbarAccessible.h"

#include "ui/qt/TrackbarWidget.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <algorithm>
#include <cmath>

namespace ui::qt {
namespace {

// Answers assistive technology from the widget's live state and keeps no copy of the position or
// range, so there is nothing to bring up to date when they change.
class TrackbarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TrackbarAccessible(TrackbarWidget* trackbar)
        : QAccessibleWidget(trackbar, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast comes before the conversion to void*, because the value interface is the second
        // base and may lie at another address than the object itself.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return QString::number(trackbar().position());
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return trackbar().position(); }
    // With the minimum above the maximum the thumb sits at the maximum: an empty range there.
    QVariant minimumValue() const override { return lowest(); }
    QVariant maximumValue() const override { return trackbar().state().maximum; }
    QVariant minimumStepSize() const override { return 1; }

    void setCurrentValue(const QVariant& value) override {
        bool isNumber = false;
        double wanted = value.toDouble(&isNumber);
        // The text "nan" can convert successfully, and std::clamp would let it through to the int
        // conversion, which is undefined for it.
        if (!isNumber || std::isnan(wanted))
            return;
        // Kept inside the range before it becomes an int, as a drag past either end would be.
        double kept =
            std::clamp(std::round(wanted), double(lowest()), double(trackbar().state().maximum));
        // With a range of 0 to 100, a wanted 41.6 becomes 42 and 250.7 becomes 100. The widget may
        // still ignore the request, for instance while disabled.
        trackbar().dragAndRelease(static_cast<int>(kept));
    }

private:
    TrackbarWidget& trackbar() const { return *static_cast<TrackbarWidget*>(widget()); }
    // With minimum 10 and maximum 4 this gives 4, so the range reads 4 to 4. It also keeps the
    // lower bound from exceeding the upper one, which std::clamp requires.
    int lowest() const {
        const auto& state = trackbar().state();
        return std::min(state.minimum, state.maximum);
    }
};

// The class name is of no use here: TrackbarWidget has no Q_OBJECT, so Qt reports it as a QWidget
// and only dynamic_cast tells it apart. Null lets Qt try its other factories.
QAccessibleInterface* trackbarFactory(const QString&, QObject* object) {
    if (auto* trackbar = dynamic_cast<TrackbarWidget*>(object))
        return new TrackbarAccessible(trackbar);
    return nullptr;
}

} // namespace

void installTrackbarAccessibility() {
    // A static local is initialised once, so repeated calls don't register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(trackbarFactory);
        return true;
    }();
    (void)installed;
}

void announceValueChange(TrackbarWidget& trackbar) {
    if (trackbar.valueEvents() == ValueEvents::WhileFocused && !trackbar.hasFocus())
        return;
    QAccessibleValueChangeEvent event(&trackbar, trackbar.position());
    QAccessible::updateAccessibility(&event);
}

} // namespace ui::qt
