/*
 * Builds the decorations around a dock: a header set as its title bar, a strip below its content,
 * and two round lights with captions. No pointers are kept between calls. Parts get object names
 * from UiConstants, and setLight finds a light again by that name, as other code does with the
 * header's title and redock button. The widget with the lights can be handed to setupDockStatusBar
 * as its leading widget and recoloured later through the two status setters.
 */
#include "dockchrome.h"

#include "dockheaderwidget.h"
#include "stylemanager.h"
#include "uiconstants.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace DockChrome {

// Fills the header from left to right: redock button, title, stretch, then one button for each
// action in list order. The redock button and the title start hidden, as for a docked dock;
// ResizeableDockWidget::switchHeader shows them by name when the dock floats.
void setupDockHeader(QDockWidget *dock, const QColor &tint, const QList<DockHeaderAction> &actions)
{
    if (!dock)
        return;
    auto *header = new DockHeaderWidget(dock);
    header->setObjectName(UiConstants::dockHeaderName);
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(29);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(10, 0, 8, 0);
    layout->setSpacing(6);

    auto *redock = new QToolButton(header);
    redock->setObjectName(UiConstants::dockRedockButtonName);
    redock->setIcon(QIcon(QStringLiteral(":/icons/ic_arrow_down_withe_s1.svg")));
    redock->setIconSize(QSize(32, 32));
    redock->setFixedSize(26, 26);
    redock->setAutoRaise(true);
    redock->setCursor(Qt::PointingHandCursor);
    redock->hide();
    QObject::connect(redock, &QToolButton::clicked, dock, [dock] { dock->setFloating(false); });
    layout->addWidget(redock);

    auto *title = new QLabel(header);
    title->setObjectName(UiConstants::dockTitleName);
    title->setFixedHeight(26);
    title->hide();
    // A press on the title has to reach the header below it, which passes it on to the dock for
    // dragging.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    StyleManager::applyFont(title, StyleManager::UiFamily, 12, StyleManager::Regular);
    layout->addWidget(title);
    layout->addStretch();

    for (const DockHeaderAction &action : actions) {
        auto *button = new QToolButton(header);
        const QPixmap source = QIcon(action.iconPath).pixmap(QSize(32, 32), QIcon::Normal, QIcon::Off);
        // An icon that gives no pixmap leaves a button without a picture, but its tooltip and
        // callback still work.
        if (!source.isNull()) {
            QPixmap tinted(source.size());
            tinted.setDevicePixelRatio(dock->devicePixelRatioF());
            // A new pixmap has undefined contents, and the tinting below depends on the alpha
            // being zero outside the icon.
            tinted.fill(Qt::transparent);
            QPainter painter(&tinted);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(0, 0, source);
            // SourceIn keeps the alpha already painted and replaces the colour: with an opaque
            // tint, a half-transparent edge pixel stays half transparent but takes the tint.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(tinted.rect(), tint);
            painter.end();
            button->setIcon(QIcon(tinted));
            button->setIconSize(QSize(18, 18));
        }
        button->setFixedSize(26, 26);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(action.toolTip);
        // The lambda needs its own copy: `action` refers into the caller's list, which may be gone
        // when the click comes.
        const auto callback = action.callback;
        QObject::connect(
            button, &QToolButton::clicked, button,
            [callback] {
                // Calling an empty std::function throws, so an action without a callback makes a
                // button that does nothing.
                if (callback)
                    callback();
            },
            Qt::DirectConnection);
        layout->addWidget(button);
    }
    // Without actions, an empty widget of a button's size takes the place at the right end.
    if (actions.isEmpty()) {
        auto *placeholder = new QWidget(header);
        placeholder->setFixedSize(26, 26);
        layout->addWidget(placeholder);
    }
    dock->setTitleBarWidget(header);
}

// The lights and captions are children of the returned widget, which is also what the two status
// setters expect as their argument.
QWidget *createAbiStatusWidget(QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(UiConstants::dockAbiStatusName);
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    const auto caption = [widget](const char *name, const QString &text) {
        auto *label = new QLabel(text, widget);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignVCenter);
        // The selector is the label's own object name, so these rules apply to nothing else.
        label->setStyleSheet(QStringLiteral("#%1 {margin: 0px;padding: 0px;border: none;background: transparent;}")
                                 .arg(QLatin1String(name)));
        StyleManager::applyFont(label, StyleManager::UiFamily, 12, StyleManager::Bold, QFont::StyleNormal, true);
        return label;
    };
    const auto circle = [widget](const char *name) {
        auto *label = new QLabel(widget);
        label->setObjectName(name);
        // A square of 10 with the 5px radius from setLight makes a full circle.
        label->setFixedSize(10, 10);
        return label;
    };
    layout->addWidget(circle(UiConstants::dockAbiCircleName));
    layout->addWidget(caption(UiConstants::dockAbiLabelName, QStringLiteral("ABI")));
    layout->addSpacing(8);
    layout->addWidget(circle(UiConstants::dockStackCircleName));
    layout->addWidget(caption(UiConstants::dockStackLabelName, QStringLiteral("STACK")));

    // No run, no verdict.
    setDockAbiStatus(widget, false, true);
    setDockStackStatus(widget, false, true);
    return widget;
}

namespace {

// `neutral` wins over `ok`: (true, true) is grey, (true, false) green and (false, false) red. A
// null widget, or one without the named circle, is passed over, so callers needn't check.
void setLight(QWidget *widget, const char *circleName, bool ok, bool neutral)
{
    if (!widget)
        return;
    auto *circle = widget->findChild<QLabel *>(circleName);
    if (!circle)
        return;
    const QString sheet = neutral ? QStringLiteral("background-color: #666666;border-radius: 5px;")
                                  : QStringLiteral("background-color: %1;border-radius: 5px;")
                                        .arg(ok ? QStringLiteral("#3DDC5C") : QStringLiteral("#FF5F56"));
    // Setting a sheet restyles the light even when it stays the same colour.
    if (circle->styleSheet() != sheet)
        circle->setStyleSheet(sheet);
}

} // namespace

void setDockAbiStatus(QWidget *widget, bool ok, bool neutral)
{
    setLight(widget, UiConstants::dockAbiCircleName, ok, neutral);
}

void setDockStackStatus(QWidget *widget, bool ok, bool neutral)
{
    setLight(widget, UiConstants::dockStackCircleName, ok, neutral);
}

// The dock must already have its content, otherwise nothing happens and `leadingWidget` keeps its
// parent. Call it once for a dock: a second call would wrap the first container and add another
// strip.
void setupDockStatusBar(QDockWidget *dock, bool visible, QWidget *leadingWidget)
{
    if (!dock || !dock->widget())
        return;
    // Made in the dock: the content moves once, not a second time with its container.
    auto *container = new QWidget(dock);
    auto *column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Adding the content to the column reparents it to the container. Stretch 1 gives it all the
    // height the 22 pixel strip leaves.
    column->addWidget(dock->widget(), 1);

    auto *strip = new QWidget(container);
    strip->setObjectName(UiConstants::dockStatusBarName);
    strip->setFixedHeight(22);
    strip->setVisible(visible);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    // The strip starts with either the caller's widget or a plain text label that can be found by
    // name, not both.
    if (leadingWidget) {
        leadingWidget->setParent(strip);
        row->addWidget(leadingWidget);
    } else {
        auto *label = new QLabel(strip);
        label->setObjectName(UiConstants::dockStatusLabelName);
        label->setAlignment(Qt::AlignVCenter);
        StyleManager::applyFont(label, StyleManager::UiFamily, 12, StyleManager::Regular);
        row->addWidget(label);
    }
    row->addStretch();
    column->addWidget(strip);
    dock->setWidget(container);
}

} // namespace DockChrome
