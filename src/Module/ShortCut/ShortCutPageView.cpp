/*
 * Builds the page's widgets as children at fixed places measured from the bottom-left corner, and
 * ties the table to the model it is given. The push buttons all start disabled and wait for other
 * code to enable them. The table's row and column sizes are chosen for its frame and have to
 * change together with it.
 */
#include "Module/ShortCut/ShortCutPageView.h"

#include "GUIUtility/BundleImage.h"
#include "GUIUtility/CommonFunction.h"
#include "Shell/LocalizedText.h"
#include "Module/ShortCut/ShortCutTableModel.h"

#include <QHeaderView>

namespace {

QPushButton* shortCutPage_button(const char* key, const QRectF& frame, QWidget* parent)
{
    auto* button = new QPushButton(localizedText(QString::fromLatin1(key)), parent);
    CommonFunction::setBottomLeftFrame(button, frame);
    button->setEnabled(false);
    return button;
}

} // namespace

ShortCutPageView::ShortCutPageView(ShortCutTableModel* model, QWidget* parent) : QWidget(parent)
{
    resize(kWidth, kHeight);

    // Made before the table because later siblings stack on top; it reaches 8 beyond the table on
    // each side.
    m_box = new ImageView(BundleImage::named(QStringLiteral("box.png")), this);
    CommonFunction::setBottomLeftFrame(m_box, QRectF(16, 62, 336, 246));

    m_table = new QTableView(this);
    // Set before the header is configured: the per-column resize modes below need existing
    // sections, and a header without a model has none. The view does not own the model.
    m_table->setModel(model);
    CommonFunction::setBottomLeftFrame(m_table, QRectF(24, 70, 320, 230));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    // Horizontal grid lines only, between the rows.
    m_table->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid #c8ccd4; }"));
    // Even hidden, this header sets the height of the rows.
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Eight rows of 25 take 200 of the table's 230, leaving 30 for header and frame; rows beyond
    // that would be cut off with no bar to show it.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setIconSize(QSize(ShortCutTableModel::kImageSide, ShortCutTableModel::kImageSide));
    QHeaderView* header = m_table->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setSectionsClickable(false);
    header->setSectionResizeMode(ShortCutTableModel::NameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(ShortCutTableModel::NumberColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(ShortCutTableModel::ImageColumn, QHeaderView::Fixed);
    header->resizeSection(ShortCutTableModel::NumberColumn, 60);
    header->resizeSection(ShortCutTableModel::ImageColumn, 60);

    m_new = shortCutPage_button("IDS_SHORTCUT_EDIT", QRectF(364, 272, 100, 28), this);
    m_up = shortCutPage_button("IDS_SHORTCUT_UP", QRectF(364, 236, 100, 28), this);
    m_down = shortCutPage_button("IDS_SHORTCUT_DOWN", QRectF(364, 200, 100, 28), this);
    m_ok = shortCutPage_button("IDS_COMMON_OK", QRectF(244, 20, 100, 28), this);
    m_cancel = shortCutPage_button("IDS_COMMON_CANCEL", QRectF(364, 20, 100, 28), this);

    CommonFunction::addImageView(this, BundleImage::named(QStringLiteral("Page_ShortCut.png")));
}
