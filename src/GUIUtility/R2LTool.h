#pragma once

// Decides whether the user's first preferred language is written right to left, and can mirror a
// widget tree for it.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

class R2LTool {
public:
    using LanguageSource = std::function<QStringList()>;

    // The preferred languages come from the locale environment unless a source is given (tests).
    R2LTool();
    explicit R2LTool(LanguageSource source);

    // The first preferred language, read on first use and kept; empty when there is none.
    QString getCurrentLanguage();
    // Yes exactly when the current language is "ar".
    bool isRTLlanguage();

    // Mirrors the children of the view left to right, recursively; nothing unless the language is
    // right to left. The children of a tab widget or a page stack are its pages; a stack first sizes
    // every page as itself (pages not on show have not been laid out yet).
    void R2LView(QWidget* view);
    // Right-to-left properties of one widget: text direction of controls and text views; a table
    // gets right-aligned headers, right-to-left cells and its columns in reverse order.
    void setR2LProperty(QWidget* view);

    // The process's tool: the one the shell set up at start (null before and after). Controls that
    // mirror themselves ask it here, so the kit needs nothing from the layers above. Main thread.
    static R2LTool* processTool();
    static void setProcessTool(std::unique_ptr<R2LTool> tool);

    // The mirrored left edge of a child [x, x + width) inside a parent of parentWidth.
    static int mirroredX(int parentWidth, int x, int width) { return parentWidth - x - width; }

private:
    LanguageSource m_source;
    std::optional<QString> m_strCurrentLanguage;
};
