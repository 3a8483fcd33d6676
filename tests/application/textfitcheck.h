/*
 * Checker::clipped walks the root and every widget below it, hands each to one check by its type,
 * and each check works out a needed and an available width in pixels and passes both to report.
 * Checks get the room from the style's rects or a size hint, and the text's width from textWidth
 * or a delegate's size hint. report appends a line to m_found only when the text needs more than
 * it has, and clipped clears m_found first, so one Checker can be asked again after the window
 * changes.
 */
#pragma once

// Finds the texts a window shows cut short: labels, buttons, combo boxes,
// group box titles, header sections and the visible cells of item views,
// each measured with its font against the room it is given.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemDelegate>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>

namespace TextFit {

// The widest line of a text as the widget's font draws it, the mnemonic
// ampersands taken out where the widget hides them.
inline int textWidth(const QFontMetrics &fm, QString text, bool mnemonic)
{
    // The widget hides single ampersands but shows a doubled one as one ampersand. Each "&&" is
    // parked as \x01 so the removal cannot eat it, then put back: "Save && &Quit" becomes "Save
    // \x01 &Quit", then "Save \x01 Quit", then "Save & Quit".
    if (mnemonic) {
        text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }
    int width = 0;
    // Each line is measured alone and the widest counts, so empty text gives 0.
    for (const QString &line : text.split(QLatin1Char('\n')))
        width = std::max(width, fm.horizontalAdvance(line));
    return width;
}

// "MainWindow/centralwidget/…/label" of a widget below root.
inline QString pathOf(const QWidget *widget, const QWidget *root)
{
    QStringList names;
    // The walk follows QObject parents and prepends each name, so the root comes first; if root is
    // not an ancestor the path runs up to the topmost object.
    for (const QObject *o = widget; o; o = o->parent()) {
        const QString name = o->objectName();
        names.prepend(name.isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : name);
        // The root's own name is kept, and nothing above it.
        if (o == root)
            break;
    }
    return names.join(QLatin1Char('/'));
}

class Checker
{
public:
    explicit Checker(QWidget *root)
        : m_root(root)
    { }

    // One line per text that does not fit: where, the text, what it needs
    // and what it has, in pixels.
    QStringList clipped()
    {
        m_found.clear();
        // findChildren is recursive, and the root is prepended so that its own text is checked
        // too.
        QList<QWidget *> widgets = m_root->findChildren<QWidget *>();
        widgets.prepend(m_root);
        for (QWidget *widget : qAsConst(widgets)) {
            // Windows of their own (a dialog, the waveform window) are
            // checked as roots of their own.
            if (!widget->isVisible() || widget->width() <= 0 || widget->window() != m_root->window()
                || insideItemView(widget))
                continue;
            // A QHeaderView is an item view, so headers must be tested before QAbstractItemView or
            // they would go to checkCells.
            if (auto *label = qobject_cast<QLabel *>(widget))
                checkLabel(label);
            else if (auto *button = qobject_cast<QAbstractButton *>(widget))
                checkButton(button);
            else if (auto *combo = qobject_cast<QComboBox *>(widget))
                checkCombo(combo);
            else if (auto *header = qobject_cast<QHeaderView *>(widget))
                checkHeader(header);
            else if (auto *view = qobject_cast<QAbstractItemView *>(widget))
                checkCells(view);
            // Outside the else chain, a group box gets its title checked whatever the chain above
            // did with it.
            if (auto *group = qobject_cast<QGroupBox *>(widget))
                checkGroup(group);
        }
        return m_found;
    }

private:
    // Editors and index widgets of a view are the view's cells.
    bool insideItemView(const QWidget *widget) const
    {
        // The walk starts at the parent and stops below m_root, so a view is not counted as inside
        // itself and a view that is the root hides nothing.
        for (const QWidget *w = widget->parentWidget(); w && w != m_root; w = w->parentWidget()) {
            // The test is on the widget, not on w: a header below a view still reaches
            // checkHeader.
            if (qobject_cast<const QAbstractItemView *>(w)
                && !qobject_cast<const QHeaderView *>(widget))
                return true;
        }
        return false;
    }

    void report(const QWidget *widget, const QString &text, int needed, int available)
    {
        // Equal widths fit; only a text that needs more than it has is listed.
        if (needed > available)
            m_found << QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                               .arg(pathOf(widget, m_root), text)
                               .arg(needed)
                               .arg(available);
    }

    void checkLabel(QLabel *label)
    {
        const QString text = label->text();
        // Wrapped, pixmap and rich-text labels are not one plain line, so fontMetrics cannot
        // measure them this way.
        if (text.isEmpty() || label->wordWrap() || !label->pixmap(Qt::ReturnByValue).isNull()
            || label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return;
        // A negative indent is counted as none.
        const int indent = label->indent() > 0 ? label->indent() : 0;
        // The margin comes off both sides, the indent off one.
        const int available = label->contentsRect().width() - 2 * label->margin() - indent;
        // Ampersands are treated as mnemonics only when the label has a buddy; without one the
        // label shows them.
        report(label, text, textWidth(label->fontMetrics(), text, label->buddy() != nullptr),
               available);
    }

    void checkButton(QAbstractButton *button)
    {
        const QString text = button->text();
        if (text.isEmpty())
            return;
        QStyle *style = button->style();
        // The icon's width plus a 4 px gap is added to the text.
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int needed = textWidth(button->fontMetrics(), text, true) + icon;
        // For a tool button the whole size hint is compared with the width it got, not the text
        // alone; an icon-only one shows no text and is skipped.
        if (auto *tool = qobject_cast<QToolButton *>(button)) {
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                return;
            report(button, text, tool->sizeHint().width(), tool->width());
            return;
        }
        // The option mirrors the button so that subElementRect returns the rect the style will
        // really paint the label in.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        // Check boxes and radio buttons have their own contents rect; any QAbstractButton that is
        // none of these kinds is skipped.
        if (qobject_cast<QCheckBox *>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton *>(button))
            contents = QStyle::SE_RadioButtonContents;
        else if (!qobject_cast<QPushButton *>(button))
            return;
        // The style draws the label in this rect, cutting what passes it.
        report(button, text, needed, style->subElementRect(contents, &option, button).width());
    }

    void checkCombo(QComboBox *combo)
    {
        const QString text = combo->currentText();
        // Editable combo boxes are skipped.
        if (text.isEmpty() || combo->isEditable())
            return;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The field rect is asked for as a non-editable combo box, which this one is.
        option.editable = false;
        option.frame = combo->hasFrame();
        option.currentText = text;
        option.currentIcon = combo->itemIcon(combo->currentIndex());
        option.iconSize = combo->iconSize();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        // The current item's icon takes its width plus 4 px, as on buttons.
        const int icon = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
        // Item texts are not mnemonic, so ampersands are measured as they stand.
        report(combo, text, textWidth(combo->fontMetrics(), text, false) + icon, field.width());
    }

    void checkGroup(QGroupBox *group)
    {
        const QString title = group->title();
        if (title.isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = title;
        // The option mirrors the group box's checkable state and alignment, so the label rect is
        // where the title is painted.
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        if (group->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        option.textAlignment = group->alignment();
        const QRect frame = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxFrame, group);
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        // The title may use the frame's whole width from where it starts.
        const int available = std::min(frame.right(), group->rect().right()) - label.left() + 1;
        report(group, title, textWidth(group->fontMetrics(), title, true), available);
    }

    void checkHeader(QHeaderView *header)
    {
        // A header with no model or no sections shows no text.
        if (!header->model() || header->count() == 0)
            return;
        if (header->orientation() == Qt::Vertical) {
            // One width for all its sections.
            report(header, QStringLiteral("row header"), header->sizeHint().width(),
                   header->width());
            return;
        }
        // Sections are visited by visual position, and each is looked up by its logical index.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (header->isSectionHidden(logical))
                continue;
            const QString text = header->model()
                                         ->headerData(logical, Qt::Horizontal, Qt::DisplayRole)
                                         .toString();
            if (text.isEmpty())
                continue;
            const int size = header->sectionSize(logical);
            const int position = header->sectionViewportPosition(logical);
            // Sections wholly scrolled out are skipped: one at -30 with size 30 ends at 0. A
            // partly visible section is still checked.
            if (position + size <= 0 || position >= header->viewport()->width())
                continue;
            const QString where = QStringLiteral("section %1: %2").arg(logical).arg(text);
            const QVariant align
                    = header->model()->headerData(logical, Qt::Horizontal, Qt::TextAlignmentRole);
            // The model's alignment for the section wins over the header's default.
            const int flags = align.isValid() ? align.toInt() : int(header->defaultAlignment());
            if (flags & Qt::TextWordWrap) {
                checkWrappedSection(header, where, text, size);
                continue;
            }
            // What the header asks of the section, margins included: below it
            // the text is drawn elided.
            report(header, where, header->sectionSizeHint(logical), size);
        }
    }

    // A header that wraps its texts: every word fits the section's width,
    // and the lines fit the header's height.
    void checkWrappedSection(QHeaderView *header, const QString &where, const QString &text,
                             int size)
    {
        const QFontMetrics fm = header->fontMetrics();
        // The style's header margin comes off both sides of the section.
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int width = size - 2 * margin;
        int widestWord = 0;
        // Words are split on runs of whitespace; a word can't be broken, so the widest one must
        // fit the width.
        for (const QString &word :
             text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            widestWord = std::max(widestWord, fm.horizontalAdvance(word));
        report(header, where + QStringLiteral(" (a word)"), widestWord, width);
        // A tall rect lets the text wrap freely to find its height, and std::max keeps its width
        // at 1 or more.
        const QRect lines = fm.boundingRect(QRect(0, 0, std::max(width, 1), 10000),
                                            Qt::AlignCenter | Qt::TextWordWrap, text);
        // The height check builds its own line, since report speaks of widths only.
        if (lines.height() > header->height() - 2)
            m_found << QStringLiteral("%1 \"%2\" needs %3 px of height, has %4")
                               .arg(pathOf(header, m_root), where)
                               .arg(lines.height())
                               .arg(header->height() - 2);
    }

    void checkCells(QAbstractItemView *view)
    {
        QAbstractItemModel *model = view->model();
        if (!model)
            return;
        // The viewport's rect is the visible area; cells outside it are not checked.
        const QRect area = view->viewport()->rect();
        const QModelIndex root = view->rootIndex();
        QStyleOptionViewItem option;
        // The option copies the view's font, palette and icon size, so the delegate's size hint
        // matches what the view paints.
        option.initFrom(view->viewport());
        option.font = view->font();
        option.fontMetrics = view->fontMetrics();
        const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
        option.widget = view;
        option.features = QStyleOptionViewItem::HasDisplay;
        // Only the rows and columns directly under the root index are visited; children of tree
        // items are not.
        for (int row = 0; row < model->rowCount(root); ++row) {
            for (int column = 0; column < model->columnCount(root); ++column) {
                const QModelIndex index = model->index(row, column, root);
                const QRect rect = view->visualRect(index);
                // Hidden cells and cells scrolled out of the viewport are skipped.
                if (!rect.isValid() || !rect.intersects(area))
                    continue;
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                QAbstractItemDelegate *delegate = view->itemDelegate(index);
                // A check box of a delegate of its own stands for the text,
                // which it does not draw.
                const bool plain = delegate->metaObject() == &QStyledItemDelegate::staticMetaObject
                        || delegate->metaObject() == &QItemDelegate::staticMetaObject;
                if (!plain && index.data(Qt::CheckStateRole).isValid())
                    continue;
                // The delegate's size hint includes what it adds to the text, and it is compared
                // with the cell's visual width.
                const int needed = delegate->sizeHint(option, index).width();
                report(view, QStringLiteral("cell %1,%2: %3").arg(row).arg(column).arg(text),
                       needed, rect.width());
            }
        }
    }

    QWidget *m_root;
    QStringList m_found;
};

// A fresh Checker for a single pass over root.
inline QStringList clippedTexts(QWidget *root)
{
    return Checker(root).clipped();
}

} // namespace TextFit
