#pragma once

#include <QFont>
#include <QIcon>
#include <QString>
#include <QVariant>

class QWidget;

// Fonts, style sheets and window chrome shared by every window. All static.
class StyleManager
{
public:
    enum Family
    {
        UiFamily = 0,
        MonoFamily = 1
    };
    enum Weight
    {
        Light = 0,
        Regular = 1,
        Bold = 2
    };

    static void init(const QString &uiFamily, const QString &monoFamily);
    // style is a QFont::Style value; any other number gives the normal style.
    static void applyFont(QWidget *widget, int family, int pixelSize, int weight = Regular,
                          int style = QFont::StyleNormal, bool allCaps = false);
    static void applyFontRecursive(QWidget *root, int family, int pixelSize);
    static void applyStyleSheet(QWidget *widget, const QString &name);
    // Sets a dynamic property the style sheets select on; the widget is
    // restyled only when the value changes, and true says it did.
    static bool setStyleProperty(QWidget *widget, const char *name, const QVariant &value);
    // Makes the window's own style sheet the application's, without
    // a repolishing pass over the window's widgets, which keep the same rules.
    static void shareStyleSheetWithApplication(QWidget *window);
    // The icon and the flag only matter on macOS.
    static void applyWindowChrome(QWidget *widget, const QString &title, const QIcon &icon, bool flag);
    static void applyWindowChrome(QWidget *widget, const QString &title);

    // The font applyFont would set, for callers that paint themselves.
    static QFont makeFont(int family, int pixelSize, int weight = Regular, int style = QFont::StyleNormal,
                          bool allCaps = false);

    static QString uiFamily;
    static QString monoFamily;
};

// Native window appearance. The handle must be the platform id of one of the
// application's own windows; any other value is ignored.
void applyMacWindowEffects(quint64 nativeHandle);
