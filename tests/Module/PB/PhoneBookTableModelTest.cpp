/*
 * Checks how the table model turns a changed record list into signals for a view. A test loads a
 * list with setRecords, changes the list or a record in it and passes the list to sync; then it
 * compares the signals, the cell texts and the records. The records are shared with the caller and
 * can change at any time, so the model keeps the texts it last announced and finds edits by
 * comparing with them.
 */
#include "Module/PB/PhoneBookTableModel.h"
#include "support/TestApplication.h"

#include <QSignalSpy>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct ModelSignals {
    explicit ModelSignals(PhoneBookTableModel& model)
        : resets(&model, &QAbstractItemModel::modelReset),
          inserted(&model, &QAbstractItemModel::rowsInserted),
          removed(&model, &QAbstractItemModel::rowsRemoved),
          changed(&model, &QAbstractItemModel::dataChanged)
    {
    }
    // "first-last" of each signal, in order.
    static QStringList ranges(const QSignalSpy& spy)
    {
        QStringList out;
        for (const QList<QVariant>& args : spy) {
            // Each of these signals has three arguments, so the type of the second decides.
            // Inserted and removed rows come as a parent and two ints, changed cells as two
            // indexes whose rows are read out: an edit in row 4 gives "4-4".
            if (args.at(0).canConvert<QModelIndex>() && args.size() == 3 && args.at(1).typeId() == QMetaType::Int)
                out << QStringLiteral("%1-%2").arg(args.at(1).toInt()).arg(args.at(2).toInt());
            else
                out << QStringLiteral("%1-%2").arg(args.at(0).value<QModelIndex>().row()).arg(args.at(1).value<QModelIndex>().row());
        }
        return out;
    }
    QSignalSpy resets, inserted, removed, changed;
};

// Makes new record objects on each call, so a case that renames one does not touch the next case.
// Row 1 is "N1" with the number "01".
PBRecordList tableModelRecords(int count)
{
    PBRecordList records;
    for (int i = 0; i < count; ++i)
        records.append(PBRecord::create(QStringLiteral("N%1").arg(i), QStringLiteral("0%1").arg(i), 0, i + 1));
    return records;
}

// Reads the cells through data, as a view does, and not the records behind them.
QStringList tableModelNames(const PhoneBookTableModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.data(model.index(row, PhoneBookTableModel::ColumnName)).toString();
    return names;
}

} // namespace

// The view learns of each change row by row; only a list that is not the old one changed in place
// (another order, another list) resets it.
TEST(PhoneBookTableModelTest, SyncSignalsOnlyTheRowsThatChanged)
{
    ensureTestApplication(); // the store images are pixmaps
    struct Case {
        const char* what;
        std::function<PBRecordList(PBRecordList)> change;
        QStringList inserted, removed, changed;
        int resets;
    };
    const PBRecordPtr added = PBRecord::create("New", "999", 0, 99);
    // Removed rows are signalled from the end: with 5, 2 and 1 gone, "5-5" comes before "1-2", so
    // the row numbers of the later signal still hold. A swap, an exchange at equal length or a
    // shorter list in another order is neither a pure insertion nor a pure removal and costs one
    // reset.
    const std::vector<Case> cases = {
        { "prepend one", [&](PBRecordList l) { l.prepend(added); return l; }, { "0-0" }, {}, {}, 0 },
        { "append one", [&](PBRecordList l) { l.append(added); return l; }, { "6-6" }, {}, {}, 0 },
        { "remove the middle one", [](PBRecordList l) { l.removeAt(3); return l; }, {}, { "3-3" }, {}, 0 },
        { "remove two apart and a run of two",
          [](PBRecordList l) { l.removeAt(5); l.removeAt(2); l.removeAt(1); return l; }, {}, { "5-5", "1-2" }, {}, 0 },
        { "edit one in place", [](PBRecordList l) { l.at(4)->setName("Renamed"); return l; }, {}, {}, { "4-4" }, 0 },
        { "same list", [](PBRecordList l) { return l; }, {}, {}, {}, 0 },
        { "reorder", [](PBRecordList l) { l.swapItemsAt(0, 5); return l; }, {}, {}, {}, 1 },
        { "one gone, another in", [&](PBRecordList l) { l[2] = added; return l; }, {}, {}, {}, 1 },
        { "fewer but not a sublist", [&](PBRecordList l) { l = { l.at(3), l.at(1) }; return l; }, {}, {}, {}, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PBRecordList before = tableModelRecords(6);
        PhoneBookTableModel model;
        model.setRecords(before);
        // Attached after setRecords, so the signals of the first load are not counted.
        ModelSignals spy(model);
        // The change gets a copy of the list but the same record objects. A rename therefore
        // reaches the records the model already holds, and sync can notice it only by the text it
        // kept.
        const PBRecordList after = c.change(before);
        model.sync(after);
        EXPECT_EQ(ModelSignals::ranges(spy.inserted), c.inserted);
        EXPECT_EQ(ModelSignals::ranges(spy.removed), c.removed);
        EXPECT_EQ(ModelSignals::ranges(spy.changed), c.changed);
        EXPECT_EQ(spy.resets.count(), c.resets);
        QStringList expected;
        for (const PBRecordPtr& record : after)
            expected << record->name();
        EXPECT_EQ(tableModelNames(model), expected) << "the rows end as the list";
        // Compares pointers, so the model must hold the very same records and not equal copies.
        EXPECT_EQ(model.records(), after);
    }
}

// The cells show what the view was last told: a record changed without a sync is not half shown.
TEST(PhoneBookTableModelTest, CellsChangeWithTheSignalNotBefore)
{
    ensureTestApplication();
    PBRecordList records = tableModelRecords(2);
    PhoneBookTableModel model;
    model.setRecords(records);
    records.at(1)->setNumber("555");
    EXPECT_EQ(model.data(model.index(1, PhoneBookTableModel::ColumnNumber)).toString(), "01");
    model.sync(records);
    EXPECT_EQ(model.data(model.index(1, PhoneBookTableModel::ColumnNumber)).toString(), "555");
    EXPECT_EQ(model.recordAt(1), records.at(1));
    // Row 2 is one past the last; the answer is a null record.
    EXPECT_EQ(model.recordAt(2), nullptr);
}
