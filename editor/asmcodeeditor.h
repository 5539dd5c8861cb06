/*
 * Declares the editor widget whose overrides and private slots work on shared child widgets and on
 * one remembered band rectangle. The gutter's width, font and painting are public so that a
 * separate gutter widget can use them. The children are created with the editor, except for the
 * search panel.
 */
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

class AsmSearchPanel;
class LineNumberArea;
class QHBoxLayout;
class QLabel;

// The text editor of one editor tab: gutter, breadcrumb header, status
// footer, current-line band and a floating search and replace panel.
class AsmCodeEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit AsmCodeEditor(QWidget *parent = nullptr);

    int lineNumberAreaWidth() const;
    void lineNumberAreaPaintEvent(QPaintEvent *event);
    QFont gutterFont() const;

    void setBreadcrumbs(const QStringList &parts);
    void findText(const QString &text, bool forward);
    void replaceNext(const QString &search, const QString &replace);

    // Null until toggleSearchBar has run for the first time.
    AsmSearchPanel *searchPanel() const { return searchBar; }

public slots:
    void toggleSearchBar(bool replaceMode = false);
    void hideSearchBar();

signals:
    // Emitted after the text has taken a printable key or Backspace; the event belongs to Qt and
    // is only valid during the call.
    void keyPressed(QKeyEvent *e);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private slots:
    void updateLineNumberAreaWidth(int newBlockCount);
    void updateLineNumberArea(const QRect &rect, int dy);
    void highlightCurrentLine();
    void updateStatusInfo();

private:
    void applyViewportMargins();
    void placeSearchBar();
    QRect currentLineBand() const;

    LineNumberArea *lineNumberArea;
    QWidget *header;
    QHBoxLayout *headerLayout;
    QLabel *positionLabel;
    QLabel *assistanceLabel;
    QLabel *encodingLabel;
    QWidget *footer;
    // Owned as a child widget; a non-null pointer does not mean it is visible.
    AsmSearchPanel *searchBar = nullptr;
    // Where the band was last painted, in viewport coordinates.
    QRect paintedBand;
};
