#include "GUIUtility/R2LTool.h"

#include "Platform/PreferredLanguages.h"
#include "SystemUtility/CNSLog.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

namespace {

std::unique_ptr<R2LTool>& processToolSlot()
{
    static std::unique_ptr<R2LTool> instance;
    return instance;
}

// Draws every cell right to left; installed only over the table's default delegate.
class RightToLeftItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->direction = Qt::RightToLeft;
    }
};

QByteArray describe(const QWidget* widget)
{
    return QStringLiteral("%1(%2)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
        .toUtf8();
}

void setTextDirection(QTextDocument* document)
{
    QTextOption option = document->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    document->setDefaultTextOption(option);
}

// Controls that carry text of their own; containers are left alone, since a container's layout
// direction would mirror its children a second time.
bool hasWritingDirection(const QWidget* widget)
{
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget);
}

void setTableR2L(QTableView* table)
{
    QHeaderView* header = table->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QAbstractItemDelegate* current = table->itemDelegate();
    if (!current || current->metaObject() == &QStyledItemDelegate::staticMetaObject)
        table->setItemDelegate(new RightToLeftItemDelegate(table));
    // Column 0 goes to the last place, the new column 0 to the place before it, and so on.
    const int count = header->count();
    for (int i = 0; i + 1 < count; ++i)
        header->moveSection(0, count - 1 - i);
}

} // namespace

R2LTool::R2LTool() : R2LTool(LanguageSource(&preferredLanguages)) {}

R2LTool::R2LTool(LanguageSource source) : m_source(std::move(source)) {}

QString R2LTool::getCurrentLanguage()
{
    if (!m_strCurrentLanguage) {
        const QStringList languages = m_source ? m_source() : QStringList();
        m_strCurrentLanguage = languages.isEmpty() ? QString() : languages.first();
        CNSLog::instance().CNSLogType(CNSLog::Normal, __FILE__, __func__, __LINE__, "_strCurrentLanguage = %s",
                                      m_strCurrentLanguage->toUtf8().constData());
    }
    return *m_strCurrentLanguage;
}

bool R2LTool::isRTLlanguage()
{
    return getCurrentLanguage() == QLatin1String("ar");
}

void R2LTool::R2LView(QWidget* view)
{
    if (!view || !isRTLlanguage())
        return;
    QList<QWidget*> children;
    if (auto* tabs = qobject_cast<QTabWidget*>(view)) {
        for (int i = 0; i < tabs->count(); ++i)
            children << tabs->widget(i);
    } else if (auto* stack = qobject_cast<QStackedWidget*>(view)) {
        // Only the page on show has been laid out; the others take the size they will be shown at.
        for (int i = 0; i < stack->count(); ++i) {
            stack->widget(i)->setGeometry(stack->contentsRect());
            children << stack->widget(i);
        }
    } else {
        for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Sheets and other windows parented to the view keep their own place.
            if (!child->isWindow())
                children << child;
        }
    }
    for (QWidget* child : children) {
        // A tab page lies in the tab widget's page area, so it is mirrored within that.
        const int width = child->parentWidget() ? child->parentWidget()->width() : view->width();
        const QRect frame = child->geometry();
        CNSLog::instance().CNSLogType(CNSLog::Normal, __FILE__, __func__, __LINE__, "object = %s x= %f y = %f",
                                      describe(child).constData(), double(frame.x()), double(frame.y()));
        child->move(mirroredX(width, frame.x(), frame.width()), frame.y());
        setR2LProperty(child);
        CNSLog::instance().CNSLogType(CNSLog::Normal, __FILE__, __func__, __LINE__, "newPoint : x= %f y = %f",
                                      double(child->x()), double(child->y()));
        R2LView(child);
    }
}

void R2LTool::setR2LProperty(QWidget* view)
{
    if (!view)
        return;
    if (hasWritingDirection(view))
        view->setLayoutDirection(Qt::RightToLeft);
    if (auto* table = qobject_cast<QTableView*>(view)) {
        setTableR2L(table);
    } else if (auto* text = qobject_cast<QTextEdit*>(view)) {
        setTextDirection(text->document());
        text->setLayoutDirection(Qt::RightToLeft);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(view)) {
        setTextDirection(plain->document());
        plain->setLayoutDirection(Qt::RightToLeft);
    }
}

R2LTool* R2LTool::processTool()
{
    return processToolSlot().get();
}

void R2LTool::setProcessTool(std::unique_ptr<R2LTool> tool)
{
    processToolSlot() = std::move(tool);
}
