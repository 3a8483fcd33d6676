/*
 * Checks the editor-creating delegates and TableAutoScroller, calling their hooks either directly
 * or through a QTableView. The combo tests build the editor with createEditor and load it with
 * setEditorData. They then emit activated by hand and call setModelData themselves, as a view
 * would after commitData, checking both the signals and the value written. Small subclasses fill
 * in the abstract hooks: NumberDelegate supplies a validator, NameDialogDelegate and
 * NoDialogDelegate supply or refuse a dialog and count the calls, and FlagPolicy lets a test turn
 * following on and off and counts scrolls.
 */
#include "tableview/boolboxeditordelegate.h"
#include "tableview/comboboxeditordelegate.h"
#include "tableview/dialogdelegate.h"
#include "tableview/tableautoscroller.h"
#include "tableview/textvalidatordelegate.h"

#include <QComboBox>
#include <QDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

// The editor-creating delegates and the auto scroller, on real views.
class tst_EditorDelegates : public QObject
{
    Q_OBJECT

private slots:
    void comboCommitsOnActivation();
    void comboWritesEveryChoice();
    void comboOpensOnTheValueNotItsText();
    void textValidatorColours();
    void dialogWritesBackOnlyWhenAccepted();
    void dialogOutlivesItsRow();
    void autoScrollerFollowsWhilePolicyWants();
    void comboTellsItsEditor();
    void comboEntriesCarryTheirValues();
    void otherEditorsAreThePlainDelegates();
    void dialogOverTheWindowOfTheCell();
    void noDialogNoEdit();
    void autoScrollerWithoutPolicy();
};

void tst_EditorDelegates::comboCommitsOnActivation()
{
    QStandardItemModel model(1, 1);
    // Stored as EditRole; setEditorData must pick the entry whose data is false, which is entry 0,
    // No.
    model.setData(model.index(0, 0), false, Qt::EditRole);
    BoolBoxEditorDelegate delegate(nullptr);
    QWidget parent;
    QWidget *editor = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0));
    auto *combo = qobject_cast<QComboBox *>(editor);
    QVERIFY(combo);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("No"));
    QCOMPARE(combo->itemText(1), QStringLiteral("Yes"));
    delegate.setEditorData(combo, model.index(0, 0));
    QCOMPARE(combo->currentIndex(), 0);

    QSignalSpy commits(&delegate, &QAbstractItemDelegate::commitData);
    QSignalSpy closes(&delegate, &QAbstractItemDelegate::closeEditor);
    combo->setCurrentIndex(1);
    // activated is emitted by hand because setCurrentIndex alone does not emit it, and only a user
    // choice commits.
    emit combo->activated(1);
    QCOMPARE(commits.count(), 1);
    QCOMPARE(closes.count(), 1);
    // No view listens to commitData here, so the write a view would make is done by hand.
    delegate.setModelData(combo, &model, model.index(0, 0));
    QCOMPARE(model.data(model.index(0, 0), Qt::EditRole), QVariant(true));
}

// The first choice and the last are written as any other; no choice at all
// (a value the list does not hold) writes nothing.
void tst_EditorDelegates::comboWritesEveryChoice()
{
    const ComboBoxEditorDelegate::Choices choices{
            {QStringLiteral("Low"), 10}, {QStringLiteral("Mid"), 20}, {QStringLiteral("High"), 30}};
    ComboBoxEditorDelegate delegate(nullptr, choices);
    QStandardItemModel model(1, 1);
    const QModelIndex cell = model.index(0, 0);
    // 20 is the value of Mid, so the editor must open at index 1.
    model.setData(cell, 20, Qt::EditRole);
    QWidget parent;
    auto *combo = qobject_cast<QComboBox *>(
            delegate.createEditor(&parent, QStyleOptionViewItem(), cell));
    QVERIFY(combo);
    QCOMPARE(combo->count(), 3);
    delegate.setEditorData(combo, cell);
    QCOMPARE(combo->currentIndex(), 1);
    QSignalSpy commits(&delegate, &QAbstractItemDelegate::commitData);
    // Covers the first entry, the last, a jump back to the middle and a return to the first, each
    // writing its own value: 10, 30, 20, 10.
    for (int i : {0, 2, 1, 0}) {
        combo->setCurrentIndex(i);
        emit combo->activated(i);
        delegate.setModelData(combo, &model, cell);
        QCOMPARE(model.data(cell, Qt::EditRole), choices.at(i).second);
    }
    QCOMPARE(commits.count(), 4);

    // 99 matches no entry, so the combo selects none (index -1) and setModelData must leave 99 in
    // place.
    model.setData(cell, 99, Qt::EditRole);
    delegate.setEditorData(combo, cell);
    QCOMPARE(combo->currentIndex(), -1);
    delegate.setModelData(combo, &model, cell);
    QCOMPARE(model.data(cell, Qt::EditRole), QVariant(99));

    // The yes/no box writes its first choice, "No", back as well.
    BoolBoxEditorDelegate boolBox(nullptr);
    model.setData(cell, true, Qt::EditRole);
    auto *yesNo = qobject_cast<QComboBox *>(
            boolBox.createEditor(&parent, QStyleOptionViewItem(), cell));
    QVERIFY(yesNo);
    boolBox.setEditorData(yesNo, cell);
    // true opens the box at entry 1, Yes.
    QCOMPARE(yesNo->currentIndex(), 1);
    yesNo->setCurrentIndex(0);
    boolBox.setModelData(yesNo, &model, cell);
    QCOMPARE(model.data(cell, Qt::EditRole), QVariant(false));
}

namespace {

// Cells that show a text for the value they hold, as parameter columns do.
class WordsModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Reads the stored value once; DisplayRole turns 30 into "value 30", and every other role
        // is passed through.
        const QVariant value = QStandardItemModel::data(index, Qt::EditRole);
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("value %1").arg(value.toString()))
                                       : QStandardItemModel::data(index, role);
    }
};

} // namespace

// The editor opens at the entry of the value the cell holds, whatever text
// the cell shows for it.
void tst_EditorDelegates::comboOpensOnTheValueNotItsText()
{
    const ComboBoxEditorDelegate::Choices choices{
            {QStringLiteral("Low"), 10}, {QStringLiteral("Mid"), 20}, {QStringLiteral("High"), 30}};
    ComboBoxEditorDelegate delegate(nullptr, choices);
    WordsModel model(1, 1);
    const QModelIndex cell = model.index(0, 0);
    QWidget parent;
    auto *combo = qobject_cast<QComboBox *>(
            delegate.createEditor(&parent, QStyleOptionViewItem(), cell));
    QVERIFY(combo);
    // The order 2, 0, 1 moves the index on every step, so a stale selection would fail.
    for (int i : {2, 0, 1}) {
        model.setData(cell, choices.at(i).second, Qt::EditRole);
        // The display text never matches an entry text such as High, so only a lookup by value can
        // find the entry.
        QCOMPARE(cell.data().toString(),
                 QStringLiteral("value %1").arg(choices.at(i).second.toInt()));
        delegate.setEditorData(combo, cell);
        QCOMPARE(combo->currentIndex(), i);
    }
}

class NumberDelegate : public TextValidatorDelegate
{
public:
    using TextValidatorDelegate::TextValidatorDelegate;

protected:
    QValidator *createValidator(QObject *parent, const QModelIndex &) const override
    {
        // Accepts 10 to 99; the validator is parented to the object createEditor passes in, so it
        // is deleted along with it.
        return new QIntValidator(10, 99, parent);
    }
};

void tst_EditorDelegates::textValidatorColours()
{
    QStandardItemModel model(1, 1);
    NumberDelegate delegate(nullptr);
    QWidget parent;
    auto *edit = qobject_cast<QLineEdit *>(
            delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    QVERIFY(edit);
    // 5 is below the range and not yet acceptable, so the text is red; 42 is in range, so it is
    // green.
    edit->setText(QStringLiteral("5"));
    QCOMPARE(edit->styleSheet(), QStringLiteral("QLineEdit { color: darkRed }"));
    edit->setText(QStringLiteral("42"));
    QCOMPARE(edit->styleSheet(), QStringLiteral("QLineEdit { color: darkGreen }"));

    // Without a validator the text is not coloured.
    TextValidatorDelegate plain(nullptr);
    auto *free = qobject_cast<QLineEdit *>(
            plain.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    free->setText(QStringLiteral("anything"));
    QCOMPARE(free->styleSheet(), QString());
}

class NameDialogDelegate : public DialogDelegate
{
public:
    using DialogDelegate::DialogDelegate;
    // A QPointer, so it turns null once the dialog is destroyed; mutable because createDialog is
    // const.
    mutable QPointer<QDialog> last;
    int writes = 0;

protected:
    QDialog *createDialog(QWidget *parent, const QModelIndex &) const override
    {
        last = new QDialog(parent);
        return last;
    }
    void writeDialogResult(QDialog *, QAbstractItemModel *model, const QModelIndex &index) override
    {
        ++writes;
        // Writes a fixed text through EditRole, the default role of setData.
        model->setData(index, QStringLiteral("from dialog"));
    }
};

void tst_EditorDelegates::dialogWritesBackOnlyWhenAccepted()
{
    QStandardItemModel model(2, 1);
    QTableView view;
    view.setModel(&model);
    NameDialogDelegate delegate(nullptr);
    // The editor result is null: the dialog takes the place of an inline editor.
    QVERIFY(!delegate.createEditor(&view, QStyleOptionViewItem(), model.index(0, 0)));
    QVERIFY(delegate.isDialogOpen());
    // The dialog is shown at once, over the view's window, and holds that
    // window until it closes.
    QPointer<QDialog> first = delegate.last;
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->parentWidget(), view.window());
    QCOMPARE(first->windowModality(), Qt::WindowModal);
    // A second request while one is open opens nothing more.
    delegate.createEditor(&view, QStyleOptionViewItem(), model.index(1, 0));
    QCOMPARE(delegate.last, first);
    // Rejecting writes nothing and closes the dialog; QTRY_VERIFY then runs the event loop until
    // the dialog has been destroyed.
    first->reject();
    QCOMPARE(delegate.writes, 0);
    QVERIFY(!delegate.isDialogOpen());
    QTRY_VERIFY(first.isNull());

    // Accepting the dialog opened for row 1 writes once, into row 1.
    delegate.createEditor(&view, QStyleOptionViewItem(), model.index(1, 0));
    delegate.last->accept();
    QCOMPARE(delegate.writes, 1);
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("from dialog"));
}

void tst_EditorDelegates::dialogOutlivesItsRow()
{
    QStandardItemModel model(2, 1);
    QTableView view;
    view.setModel(&model);
    NameDialogDelegate delegate(nullptr);
    delegate.createEditor(&view, QStyleOptionViewItem(), model.index(1, 0));
    // Both rows go away while the dialog is open; accepting must then write nothing and still
    // leave no dialog open.
    model.removeRows(0, 2);
    delegate.last->accept();
    QCOMPARE(delegate.writes, 0);
    QVERIFY(!delegate.isDialogOpen());
}

class FlagPolicy : public TableScrollPolicy
{
public:
    bool follow = false;
    mutable int scrolls = 0;
    // The scroller asks this on checkScroll; scroll counts each call and moves to the last row.
    bool followsNewRows(const QAbstractItemView *) const override { return follow; }
    void scroll(QAbstractItemView *view) const override
    {
        ++scrolls;
        view->scrollToBottom();
    }
};

void tst_EditorDelegates::autoScrollerFollowsWhilePolicyWants()
{
    QStandardItemModel model(0, 1);
    QTableView view;
    view.setModel(&model);
    FlagPolicy policy;
    auto *scroller = new TableAutoScroller(&view, &policy);
    // Appended before any checkScroll: the scroller is not following yet, so there is no scroll.
    model.appendRow(new QStandardItem);
    QCOMPARE(policy.scrolls, 0);
    policy.follow = true;
    // A second check in a row changes nothing more; the next append scrolls once.
    scroller->checkScroll();
    scroller->checkScroll();
    QVERIFY(scroller->isFollowing());
    model.appendRow(new QStandardItem);
    QCOMPARE(policy.scrolls, 1);
    // Once the policy stops and checkScroll has seen it, appends no longer scroll.
    policy.follow = false;
    scroller->checkScroll();
    model.appendRow(new QStandardItem);
    QCOMPARE(policy.scrolls, 1);
}

// Choosing tells the view to take the combo's data and close the combo;
// an activation of no entry tells nothing.
void tst_EditorDelegates::comboTellsItsEditor()
{
    BoolBoxEditorDelegate delegate(nullptr);
    QStandardItemModel model(1, 1);
    QWidget parent;
    QWidget *editor = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0));
    auto *combo = qobject_cast<QComboBox *>(editor);
    QVERIFY(combo);
    QCOMPARE(combo->parentWidget(), &parent);
    QSignalSpy commits(&delegate, &QAbstractItemDelegate::commitData);
    QSignalSpy closes(&delegate, &QAbstractItemDelegate::closeEditor);
    // An activation of index -1 is no choice at all: no commit and no close.
    emit combo->activated(-1);
    QCOMPARE(commits.count(), 0);
    QCOMPARE(closes.count(), 0);
    emit combo->activated(0);
    QCOMPARE(commits.count(), 1);
    QCOMPARE(closes.count(), 1);
    QCOMPARE(commits.first().at(0).value<QWidget *>(), editor);
    QCOMPARE(closes.first().at(0).value<QWidget *>(), editor);
    // NoHint: the delegate asks the view not to move to another cell when the combo closes.
    QCOMPARE(closes.first().at(1).toInt(), int(QAbstractItemDelegate::NoHint));
}

// Each entry holds its own text and value, in the order given.
void tst_EditorDelegates::comboEntriesCarryTheirValues()
{
    // Values of three types, int, string and double, each kept unchanged as its entry's data.
    const ComboBoxEditorDelegate::Choices choices{{QStringLiteral("Low"), 10},
                                                  {QStringLiteral("Mid"), QStringLiteral("m")},
                                                  {QStringLiteral("High"), 30.5}};
    ComboBoxEditorDelegate delegate(nullptr, choices);
    QStandardItemModel model(1, 1);
    QWidget parent;
    auto *combo = qobject_cast<QComboBox *>(
            delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    QVERIFY(combo);
    QCOMPARE(combo->count(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(combo->itemText(i), choices.at(i).first);
        QCOMPARE(combo->itemData(i), choices.at(i).second);
    }
    // Without choices the combo is still built, but empty.
    ComboBoxEditorDelegate empty(nullptr);
    auto *none = qobject_cast<QComboBox *>(
            empty.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    QVERIFY(none);
    QCOMPARE(none->count(), 0);
    BoolBoxEditorDelegate yesNo(nullptr);
    auto *box = qobject_cast<QComboBox *>(
            yesNo.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    // The yes/no entries carry false and then true, in that order.
    QCOMPARE(box->itemData(0), QVariant(false));
    QCOMPARE(box->itemData(1), QVariant(true));
    QCOMPARE(BoolBoxEditorDelegate::boolText(true), QStringLiteral("Yes"));
    QCOMPARE(BoolBoxEditorDelegate::boolText(false), QStringLiteral("No"));
}

// An editor that is no combo box is read and written as the plain delegate does.
void tst_EditorDelegates::otherEditorsAreThePlainDelegates()
{
    ComboBoxEditorDelegate delegate(nullptr);
    QStandardItemModel model(1, 1);
    const QModelIndex cell = model.index(0, 0);
    model.setData(cell, QStringLiteral("before"), Qt::EditRole);
    // A line edit is not a combo box, so both calls fall back to the plain delegate's handling of
    // its text.
    QLineEdit edit;
    delegate.setEditorData(&edit, cell);
    QCOMPARE(edit.text(), QStringLiteral("before"));
    edit.setText(QStringLiteral("after"));
    delegate.setModelData(&edit, &model, cell);
    QCOMPARE(cell.data(Qt::EditRole).toString(), QStringLiteral("after"));
}

// A view asks for the editor with its viewport as the parent: the dialog
// still opens over the window, a top window of its own.
void tst_EditorDelegates::dialogOverTheWindowOfTheCell()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *view = new QTableView;
    layout->addWidget(view);
    QStandardItemModel model(1, 1);
    view->setModel(&model);
    NameDialogDelegate delegate(nullptr);
    // The viewport is passed as the parent, yet the dialog's parent must be the outer window that
    // holds the view.
    QVERIFY(!delegate.createEditor(view->viewport(), QStyleOptionViewItem(), model.index(0, 0)));
    QVERIFY(delegate.last);
    QCOMPARE(delegate.last->parentWidget(), &window);
    QVERIFY(delegate.last->isWindow());
    delegate.last->accept();
    QCOMPARE(delegate.writes, 1);
}

class NoDialogDelegate : public DialogDelegate
{
public:
    using DialogDelegate::DialogDelegate;
    mutable int asked = 0;

protected:
    QDialog *createDialog(QWidget *, const QModelIndex &) const override
    {
        ++asked;
        // Null means no dialog: createEditor still returns no editor and leaves nothing open.
        return nullptr;
    }
    void writeDialogResult(QDialog *, QAbstractItemModel *, const QModelIndex &) override { }
};

void tst_EditorDelegates::noDialogNoEdit()
{
    QStandardItemModel model(1, 1);
    QTableView view;
    view.setModel(&model);
    NoDialogDelegate delegate(nullptr);
    QVERIFY(!delegate.createEditor(&view, QStyleOptionViewItem(), model.index(0, 0)));
    QCOMPARE(delegate.asked, 1);
    QVERIFY(!delegate.isDialogOpen());
    // Nothing open: the next request asks again.
    delegate.createEditor(&view, QStyleOptionViewItem(), model.index(0, 0));
    QCOMPARE(delegate.asked, 2);
    // An invalid index asks for nothing.
    delegate.createEditor(&view, QStyleOptionViewItem(), QModelIndex());
    QCOMPARE(delegate.asked, 2);
    NameDialogDelegate named(nullptr);
    named.createEditor(&view, QStyleOptionViewItem(), QModelIndex());
    QVERIFY(!named.isDialogOpen());
    // With an invalid index createDialog is never reached, so last stays null.
    QVERIFY(!named.last);
}

void tst_EditorDelegates::autoScrollerWithoutPolicy()
{
    QStandardItemModel model(0, 1);
    QTableView view;
    view.setModel(&model);
    // Parented to the view, which deletes it; with no policy it is not following either before or
    // after checkScroll.
    auto *scroller = new TableAutoScroller(&view, nullptr);
    QCOMPARE(scroller->parent(), &view);
    QVERIFY(!scroller->isFollowing());
    scroller->checkScroll();
    QVERIFY(!scroller->isFollowing());
    // scrollExec and the append that follows must run without a policy to ask.
    scroller->scrollExec();
    model.appendRow(new QStandardItem);

    // Rows added together scroll once.
    FlagPolicy policy;
    policy.follow = true;
    // Shares the view with the first scroller; it starts following only after checkScroll reads
    // the policy.
    auto *following = new TableAutoScroller(&view, &policy);
    QVERIFY(!following->isFollowing());
    following->checkScroll();
    QVERIFY(following->isFollowing());
    model.insertRows(0, 3);
    QCOMPARE(policy.scrolls, 1);
    // Off and on again: still one scroll per insertion.
    policy.follow = false;
    // checkScroll runs after each switch, so the scroller sees both the off and the on.
    following->checkScroll();
    policy.follow = true;
    following->checkScroll();
    model.insertRows(0, 1);
    QCOMPARE(policy.scrolls, 2);
}

QTEST_MAIN(tst_EditorDelegates)
#include "tst_editordelegates.moc"
