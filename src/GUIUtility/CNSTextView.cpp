/*
 * Two signals work as a pair: contentsChange marks a user's edit, and the textChanged that follows
 * takes the mark and runs textDidChange(). That cuts an over-long text through a cursor and then
 * calls the owner. m_handling is up during both steps, so changes made there set no mark and start
 * no second round.
 */
#include "GUIUtility/CNSTextView.h"

#include "GUIUtility/TextUnits.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int kTextViewDefaultMax = 4000;

} // namespace

CNSTextView::Profile CNSTextView::profileFor(Edition edition)
{
    switch (edition) {
    case Edition::A:
    case Edition::B: return {.limited = true};
    case Edition::C: return {.limited = false};
    }
    return {.limited = true};
}

CNSTextView::CNSTextView(Edition edition, QWidget* parent) : QPlainTextEdit(parent), m_profile(profileFor(edition))
{
    // setPlainText and clear replace the content with undo recording switched off; every user
    // edit is recorded.
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int, int) {
        if (!m_handling && document()->isUndoRedoEnabled())
            m_userEdit = true;
    });
    // Emitted once the edit is complete, so the cut can join the edit's undo step.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // The mark is taken down before the work starts, so one edit is handled once.
        if (std::exchange(m_userEdit, false) && !m_handling)
            textDidChange();
    });
}

void CNSTextView::setTextChangeCallback(Callback callback, QObject* target)
{
    _selCallback = std::move(callback);
    _theTarget = target;
}

QString CNSTextView::string() const
{
    // Raw text has one unit for each document position, and the replacements below swap one unit
    // for one. An index into this string can therefore serve as a cursor position in
    // textDidChange().
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

void CNSTextView::textDidChange()
{
    m_handling = true;
    if (m_profile.limited) {
        if (_nTextMax == 0)
            _nTextMax = kTextViewDefaultMax;
        const QString text = string();
        if (text.size() > _nTextMax) {
            QTextCursor cut(document());
            cut.joinPreviousEditBlock();
            // Everything from the cut length to the end is selected and removed: with a limit of
            // 4000, a text of 4003 units loses its last 3, or 4 if the limit would split a
            // surrogate pair.
            cut.setPosition(static_cast<int>(TextUnits::cutLength(text, _nTextMax)));
            cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cut.removeSelectedText();
            cut.endEditBlock();
        }
    }
    if (_selCallback && _theTarget)
        _selCallback();
    m_handling = false;
}
