#include "GUIUtility/LineEditGate.h"

#include <QLineEdit>

LineEditGate::LineEditGate(QLineEdit* field, Judge judge) : QValidator(field), m_field(field), m_judge(std::move(judge))
{
    m_text = field->text();
    rememberSelection();
    connect(field, &QLineEdit::textChanged, this, [this] {
        m_selectionToRestore.reset();
        m_text = m_field->text();
        rememberSelection();
    });
    connect(field, &QLineEdit::cursorPositionChanged, this, [this] { rememberSelection(); });
    connect(field, &QLineEdit::selectionChanged, this, [this] {
        // Qt drops the selection when it undoes a refused edit; the edit never happened, so the
        // selection comes back.
        if (const auto selection = std::exchange(m_selectionToRestore, std::nullopt)) {
            if (m_field->text() == m_text) {
                m_field->setSelection(static_cast<int>(selection->first), static_cast<int>(selection->second));
                return;
            }
        }
        rememberSelection();
    });
    field->setValidator(this);
}

void LineEditGate::rememberSelection()
{
    // An input method moves the cursor before its edit is judged: only a cursor or selection over
    // the committed text is where an edit starts.
    if (!m_field || m_field->text() != m_text)
        return;
    if (m_field->hasSelectedText()) {
        m_selectionStart = m_field->selectionStart();
        m_selectionLength = m_field->selectionLength();
    } else {
        m_selectionStart = m_field->cursorPosition();
        m_selectionLength = 0;
    }
}

QValidator::State LineEditGate::validate(QString& input, int& pos) const
{
    m_selectionToRestore.reset();
    // Qt asks again about the committed text (Return, focus out): nothing to judge. An unmodified
    // field holds text that its owner set.
    if (!m_field || !m_judge || input == m_text || !m_field->isModified())
        return Acceptable;

    const TextChange change = TextChange::between(m_text, m_selectionStart, m_selectionLength, input);
    const Verdict verdict = m_judge(change, m_text, input);
    if (verdict.kind == Verdict::Accept || (verdict.kind == Verdict::Replace && verdict.text == input))
        return Acceptable;
    if (verdict.kind == Verdict::Refuse || verdict.text == m_text) {
        if (m_selectionLength > 0)
            m_selectionToRestore = std::make_pair(m_selectionStart, m_selectionLength);
        return Invalid;
    }
    input = verdict.text;
    pos = static_cast<int>(std::clamp<qsizetype>(verdict.cursor, 0, input.size()));
    return Acceptable;
}
