#include "stylemanager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QWidget>
#include <QWindow>

#include <algorithm>

QString StyleManager::uiFamily = QStringLiteral("Inter");
QString StyleManager::monoFamily = QStringLiteral("JetBrains Mono");

void StyleManager::init(const QString &ui, const QString &mono)
{
    uiFamily = ui;
    monoFamily = mono;
    QFont font(uiFamily);
    font.setPixelSize(11);
    QApplication::setFont(font);
}

QFont StyleManager::makeFont(int family, int pixelSize, int weight, int style, bool allCaps)
{
    const bool mono = family == MonoFamily;
    QFont font(mono ? monoFamily : uiFamily);
    font.setPixelSize(pixelSize);
    const bool knownStyle = style == QFont::StyleItalic || style == QFont::StyleOblique;
    font.setStyle(knownStyle ? static_cast<QFont::Style>(style) : QFont::StyleNormal);
    font.setFixedPitch(mono);
    if (allCaps)
        font.setCapitalization(QFont::AllUppercase);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setWeight(weight == Light ? QFont::Light : weight == Bold ? QFont::Bold : QFont::Normal);
    return font;
}

void StyleManager::applyFont(QWidget *widget, int family, int pixelSize, int weight, int style, bool allCaps)
{
    if (!widget)
        return;
    widget->setFont(makeFont(family, pixelSize, weight, style, allCaps));
}

void StyleManager::applyFontRecursive(QWidget *root, int family, int pixelSize)
{
    if (!root)
        return;
    const auto apply = [&](QWidget *w) {
        if (w)
            applyFont(w, family, pixelSize, Regular, QFont::StyleNormal, false);
    };
    const QList<QWidget *> descendants = root->findChildren<QWidget *>();
    for (QWidget *w : descendants) {
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            apply(combo);
            apply(combo->view());
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            apply(view);
            if (auto *tree = qobject_cast<QTreeView *>(view)) {
                apply(tree->header());
            } else if (auto *table = qobject_cast<QTableView *>(view)) {
                apply(table->horizontalHeader());
                apply(table->verticalHeader());
            }
        } else if (qobject_cast<QLabel *>(w) || qobject_cast<QPushButton *>(w) || qobject_cast<QLineEdit *>(w) ||
                   qobject_cast<QGroupBox *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QTabWidget *>(w)) {
            apply(w);
        }
    }
}

void StyleManager::applyStyleSheet(QWidget *widget, const QString &name)
{
    if (!widget)
        return;
    // The sheets are resources and never change while the program runs:
    // each is read and decoded once.
    static QHash<QString, QString> loaded;
    auto found = loaded.constFind(name);
    if (found == loaded.constEnd()) {
        QFile file(QStringLiteral(":/styles/") + name);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        found = loaded.insert(name, QString::fromUtf8(file.readAll()));
    }
    // Qt repolishes a polished widget and its children itself. One not yet
    // polished gets the rules when it is first shown or polished; polishing it
    // here as well would parse the sheet and spread its palette twice.
    widget->setStyleSheet(*found);
}

bool StyleManager::setStyleProperty(QWidget *widget, const char *name, const QVariant &value)
{
    if (!widget || widget->property(name) == value)
        return false;
    widget->setProperty(name, value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
    return true;
}

void StyleManager::shareStyleSheetWithApplication(QWidget *window)
{
    if (!window)
        return;
    const QString sheet = window->styleSheet();
    if (qApp->styleSheet() == sheet)
        return;
    if (!qApp->styleSheet().isEmpty()) {
        qApp->setStyleSheet(sheet);
        return;
    }
    // The first application sheet makes Qt re-apply the sheet of every
    // polished widget under a styled parent to that widget's whole subtree,
    // most of a main window's start-up time. The window's widgets
    // already follow these very rules through the window, so the new copy
    // below them changes none of their rules: they are left out of that pass.
    QList<QWidget *> held = window->findChildren<QWidget *>();
    held.prepend(window);
    held.erase(std::remove_if(held.begin(), held.end(),
                              [](const QWidget *w) { return !w->testAttribute(Qt::WA_WState_Polished); }),
               held.end());
    for (QWidget *w : std::as_const(held))
        w->setAttribute(Qt::WA_WState_Polished, false);
    qApp->setStyleSheet(sheet);
    for (QWidget *w : std::as_const(held))
        w->setAttribute(Qt::WA_WState_Polished, true);
}

void StyleManager::applyWindowChrome(QWidget *widget, const QString &title)
{
    applyWindowChrome(widget, title, QIcon(), false);
}

void StyleManager::applyWindowChrome(QWidget *widget, const QString &title, const QIcon &icon, bool flag)
{
    Q_UNUSED(icon)
    Q_UNUSED(flag)
    if (!widget)
        return;
    widget->setProperty("platform", QStringLiteral("macos"));
    if (!widget->windowHandle())
        widget->winId();
    if (QWindow *window = widget->windowHandle())
        applyMacWindowEffects(static_cast<quint64>(window->winId()));
    widget->setWindowTitle(title);
}

// There is no vibrant appearance to set on this platform. The handle is only
// matched against our own windows and never dereferenced; the chosen look is
// kept on the window for whoever draws its frame.
void applyMacWindowEffects(quint64 nativeHandle)
{
    if (nativeHandle == 0)
        return;
    const QList<QWindow *> windows = QGuiApplication::allWindows();
    for (QWindow *window : windows) {
        if (window->handle() && static_cast<quint64>(window->winId()) == nativeHandle) {
            window->setProperty("appearance", QStringLiteral("NSAppearanceNameVibrantDark"));
            return;
        }
    }
}
