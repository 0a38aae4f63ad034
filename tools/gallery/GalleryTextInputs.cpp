// Shots of the text input controls with typical content.
#include "GalleryRegistry.h"

#include "GUIUtility/CNSSecureTextField.h"
#include "GUIUtility/CNSTextField.h"
#include "GUIUtility/CNSTextView.h"
#include "GUIUtility/CTextController.h"
#include "GUIUtility/NSTextFieldEx.h"
#include "GUIUtility/NSTextFieldKeyBoard.h"
#include "Platform/ManualScheduler.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// A panel of labelled rows.
QWidget* panel(QSize size, std::initializer_list<std::pair<QString, QWidget*>> rows)
{
    // The layout makes the controls children of the panel, so deleting the returned widget deletes
    // them too.
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    for (const auto& [label, control] : rows)
        form->addRow(label, control);
    w->resize(size);
    return w;
}

// Text put in as the user would (judged by the field's filter).
template <typename Field>
Field* typed(Field* field, const QString& text)
{
    // Goes through the field's own insert(), at the cursor, and not setText(), which would replace
    // the content. Type and limits must be set beforehand, as they apply to text as it goes in.
    // Returning the same pointer lets the call stand inside a row.
    field->insert(text);
    return field;
}

} // namespace

GALLERY_SHOTS(textInputs)
{
    gallery.add("text_field_phone_number", "CNSTextField type 1 (telephone number: the typed x is dropped) and type 2 (name: a text that needs UCS-2 is cut to its limit of 6)", [] {
        auto* phone = new CNSTextField(Edition::A);
        phone->setTextFormatType(1);
        auto* name = new CNSTextField(Edition::A);
        name->setTextFormatType(2);
        // The ë is what makes this name need UCS-2, so the smaller limit counts and "Zoë Ex" is
        // what fits.
        name->setTextLimitUnicodeMax(6, 14);
        return panel(QSize(360, 80), {{"Number:", typed(phone, "+4915112345678x")},
                                      {"Name:", typed(name, QString::fromUtf8("Zoë Example-Name"))}});
    });
    gallery.add("text_field_digits_editions",
                "CNSTextField type 3 after typing \"12a\": edition A drops the letter, edition C has no such type", [] {
        // Both fields get the same type and the same input, so a difference between the rows comes
        // from the edition alone.
        auto* a = new CNSTextField(Edition::A);
        a->setTextFormatType(3);
        auto* c = new CNSTextField(Edition::C);
        c->setTextFormatType(3);
        return panel(QSize(300, 80), {{"Edition A:", typed(a, "12a")}, {"Edition C:", typed(c, "12a")}});
    });
    gallery.add("text_secure_pin", "CNSSecureTextField: a masked PIN, limit 8", [] {
        auto* pin = new CNSSecureTextField(Edition::A);
        pin->setTextLimitMax(8);
        // The PUK fills its limit of 8 exactly, while the PIN above stays below it.
        auto* puk = new CNSSecureTextField(Edition::C);
        puk->setTextLimitMax(8);
        return panel(QSize(300, 80), {{"PIN:", typed(pin, "1234")}, {"PUK:", typed(puk, "12345678")}});
    });
    gallery.add("text_view_sms", "CNSTextView: a multi-line SMS text", [] {
        auto* view = new CNSTextView(Edition::A);
        // The escapes are UTF-8 bytes, hence fromUtf8(). A hex escape takes in all hex digits that
        // follow, so the space before "each" is needed: without it the e would become part of the
        // escape.
        view->setPlainText(QString::fromUtf8(
            "Hi Anna,\nthe train is late, I will be there at 18:40 instead of 18:10.\n"
            "Tickets cost 12 \xE2\x82\xAC each - can you pay? \xF0\x9F\x98\x80\nSee you!"));
        view->resize(320, 140);
        return view;
    });
    gallery.add("text_field_ex_at_limit", "NSTextFieldEx: limit 5 reached after a paste of 12345 into \"abc\"", [] {
        auto* full = new NSTextFieldEx;
        full->setMaxLength(5);
        full->setText("abc");
        // The cursor goes behind "abc", so the paste adds to the end; with three of five places
        // taken, only two of its characters fit.
        full->setCursorPosition(3);
        typed(full, "12345");
        auto* ussd = new NSTextFieldEx;
        ussd->setFormatType(7);
        ussd->setMaxLength(20);
        return panel(QSize(300, 80), {{"Limit 5:", full}, {"USSD code:", typed(ussd, "*100#")}});
    });
    gallery.add("text_keyboard_fields", "NSTextFieldKeyBoard with its send button; CTextController's number", [] {
        // Static because the dial field built with it lives on in the returned panel after this
        // function ends.
        static ManualScheduler scheduler; // no key is held in a shot
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* keyboard = new NSTextFieldKeyBoard;
        auto* send = new QPushButton("Send");
        // The button is handed over before the text is typed, so the field already has it when its
        // content changes.
        keyboard->setParam(send);
        line->addWidget(typed(keyboard, "*135#"));
        line->addWidget(send);
        auto* dial = new CTextController(scheduler);
        dial->setCharContent("+3312p45");
        return panel(QSize(340, 80), {{"USSD:", row}, {"Dial:", dial}});
    });
}
