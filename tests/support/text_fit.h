#pragma once
// Walks every widget of a window and names each text that its place cannot show
// whole: a caption wider or taller than the room its control gives it, a text that
// runs out of its parent, one covered by a control stacked above it or running partly
// onto a filled control beneath it, a shown tree item narrower than its text, and a
// text with a character that neither its font nor a fallback face draws.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGlyphRun>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <optional>

namespace testing_support {

struct TextCut {
    QString widget; // object name, else class name, with the window's title
    QString text;
    QString why;
    int needed = 0;
    int had = 0;
    QString toString() const {
        if (needed == 0 && had == 0) return QStringLiteral("%1 \"%2\": %3").arg(widget, text, why);
        return QStringLiteral("%1 \"%2\": %3 needs %4 px, has %5")
            .arg(widget, text, why)
            .arg(needed)
            .arg(had);
    }
};

namespace text_fit_detail {

inline QString nameOf(const QWidget* w) {
    QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
        name = QString::fromLatin1(w->metaObject()->className());
    return name;
}

// The part of w (in its own coordinates) that its ancestors up to the window let show.
inline QRect shownRect(const QWidget* w, const QWidget* window) {
    QRect r = w->rect();
    QPoint offset;
    const QWidget* child = w;
    for (const QWidget* p = w->parentWidget(); p && child != window; child = p, p = p->parentWidget()) {
        offset += child->pos();
        r &= p->rect().translated(-offset);
    }
    return r;
}

inline QSize textSize(const QFontMetrics& fm, const QString& text, const QFont& font, bool rich) {
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        return doc.size().toSize();
    }
    return fm.size(Qt::TextShowMnemonic, text);
}

// Where a label draws its text, and the room it has for it.
struct Placed {
    QRect text;
    QRect room;
};

inline std::optional<Placed> placeLabel(const QLabel* label) {
    if (label->text().trimmed().isEmpty()) return std::nullopt;
    const QFontMetrics fm = label->fontMetrics();
    QRect room =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0) indent = fm.horizontalAdvance(QLatin1Char('x')) / 2;
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    if (indent > 0) {
        if (align & Qt::AlignLeft) room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight) room.setRight(room.right() - indent);
    }
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    QSize need = textSize(fm, label->text(), label->font(), rich);
    if (label->wordWrap())
        need = QSize(room.width(), label->heightForWidth(label->width()) - 2 * label->margin());
    QRect text = QStyle::alignedRect(label->layoutDirection(), align, need, room);
    if (!rich && !label->wordWrap() && !label->text().contains(QLatin1Char('\n'))) {
        // Blanks at the open end of a caption show nothing.
        const QString shown = label->text();
        if (align & Qt::AlignLeft) {
            int end = int(shown.size());
            while (end > 0 && shown[end - 1].isSpace())
                --end;
            text.setWidth(fm.horizontalAdvance(shown.left(end)));
        } else if (align & Qt::AlignRight) {
            int start = 0;
            while (start < shown.size() && shown[start].isSpace())
                ++start;
            text.setLeft(text.right() + 1 - fm.horizontalAdvance(shown.mid(start)));
        }
    }
    if (!rich && !label->wordWrap()) {
        // Blank lines take room but show nothing: only the written lines count.
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        int first = 0, last = int(lines.size()) - 1;
        while (first < last && lines[first].trimmed().isEmpty())
            ++first;
        while (last > first && lines[last].trimmed().isEmpty())
            --last;
        text.setTop(text.top() + first * fm.lineSpacing());
        text.setHeight((last - first) * fm.lineSpacing() + fm.height());
        need.setHeight(text.height());
    }
    return Placed{text, room};
}

inline QString buttonText(const QAbstractButton* b) {
    QString t = b->text();
    return t.remove(QLatin1Char('&'));
}

inline std::optional<Placed> placeButton(const QAbstractButton* b) {
    if (buttonText(b).trimmed().isEmpty()) return std::nullopt;
    if (qobject_cast<const QToolBar*>(b->parentWidget())) return std::nullopt; // sized by its bar
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QRect room;
    Qt::Alignment align = Qt::AlignCenter;
    if (qobject_cast<const QCheckBox*>(b)) {
        room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
        align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<const QRadioButton*>(b)) {
        room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
        align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<const QPushButton*>(b)) {
        room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    } else {
        const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        room = b->rect().adjusted(frame, frame, -frame, -frame);
    }
    QSize need = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    auto* tool = qobject_cast<const QToolButton*>(b);
    const bool iconBeside = !tool || tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
    if (!b->icon().isNull() && iconBeside) need.rwidth() += b->iconSize().width() + 4;
    return Placed{QStyle::alignedRect(b->layoutDirection(), align, need, room), room};
}

inline std::optional<Placed> placeGroupTitle(const QGroupBox* box) {
    if (box->title().trimmed().isEmpty()) return std::nullopt;
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = box->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label =
        box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
    return Placed{label, box->rect()};
}

// A locked box shows a caption or a read-out; the text is not to scroll out of it.
inline std::optional<Placed> placeLockedBox(const QLineEdit* box) {
    if (!box->isReadOnly() || box->text().trimmed().isEmpty()) return std::nullopt;
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    const QMargins margins = box->textMargins();
    QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box).marginsRemoved(margins);
    room.adjust(2, 0, -2, 0); // the box's own side margin
    const QSize need(box->fontMetrics().horizontalAdvance(box->text()), box->fontMetrics().height());
    return Placed{QStyle::alignedRect(box->layoutDirection(), box->alignment(), need, room), room};
}

inline std::optional<Placed> place(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return placeLockedBox(e);
    if (auto* l = qobject_cast<const QLabel*>(w)) return placeLabel(l);
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return placeButton(b);
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return placeGroupTitle(g);
    return std::nullopt;
}

inline QString textOf(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return buttonText(b);
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    return {};
}

// What of a sibling stacked above hides what lies under it: a control all of its
// face, a label its text; a plain panel, frame or group box without a filled
// background hides nothing of its own.
inline std::optional<QRect> coverOf(const QWidget* above, const QString& text) {
    if (!above->isVisible()) return std::nullopt;
    if (auto* l = qobject_cast<const QLabel*>(above)) {
        if (l->autoFillBackground() || !l->pixmap().isNull()) return above->geometry();
        if (l->text() == text) return std::nullopt; // a shadow copy of the same caption
        auto placed = placeLabel(l);
        if (!placed) return std::nullopt;
        return placed->text.translated(above->pos());
    }
    if (above->autoFillBackground()) return above->geometry();
    const QString cls = QString::fromLatin1(above->metaObject()->className());
    if (cls == QLatin1String("QWidget") || cls == QLatin1String("QFrame") ||
        qobject_cast<const QGroupBox*>(above))
        return std::nullopt;
    return above->geometry();
}

inline void checkCovered(const QWidget* w, const QWidget* window, const QRect& textRect, const QString& text,
                         const QString& where, QList<TextCut>& cuts) {
    QRect r = textRect; // in the coordinates of the level's widget
    for (const QWidget* level = w; level && level != window; level = level->parentWidget()) {
        const QWidget* parent = level->parentWidget();
        if (!parent) break;
        r.translate(level->pos());
        const QObjectList& siblings = parent->children();
        const qsizetype at = siblings.indexOf(const_cast<QWidget*>(level));
        // A text that runs partly onto a filled control beneath it is cut by that control's face.
        for (qsizetype i = 0; level == w && i < at; ++i) {
            auto* below = qobject_cast<QWidget*>(siblings[i]);
            if (!below || below->isWindow() || !below->isVisible() || !below->autoFillBackground()) continue;
            const QRect face = below->geometry();
            const QRect on = face & r;
            // A pixel where two controls touch hides nothing.
            if (on.width() > 1 && on.height() > 1 && !face.contains(r))
                cuts.append({where, text, QStringLiteral("partly on %1").arg(nameOf(below)), r.height(),
                             r.height() - on.height()});
        }
        for (qsizetype i = at + 1; i < siblings.size(); ++i) {
            auto* above = qobject_cast<QWidget*>(siblings[i]);
            if (!above || above->isWindow()) continue;
            const std::optional<QRect> cover = coverOf(above, text);
            if (!cover || !cover->intersects(r)) continue;
            // A panel laid over the whole control hides it on purpose (a start page).
            if (cover->contains(level->geometry())) continue;
            cuts.append({where, text, QStringLiteral("covered by %1").arg(nameOf(above)), r.width(),
                         r.width() - (cover->intersected(r)).width()});
        }
    }
}

// True when the face Qt takes for the character in this font, its own or a fallback,
// has a glyph with something to draw. A face can list a character and hold an empty
// glyph for it (the CJK face's "℃"), so the glyph itself is looked at.
inline bool drawsCharacter(const QFont& font, char32_t c) {
    static QHash<QString, bool> known;
    // The key names the first family only; the fallbacks the font lists count as well.
    const QString key =
        font.key() + font.families().join(QLatin1Char(',')) + QLatin1Char('|') + QString::number(quint32(c));
    if (auto it = known.constFind(key); it != known.cend()) return *it;
    const QString text = QString::fromUcs4(&c, 1);
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool draws = false;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont face = run.rawFont();
        for (quint32 glyph : run.glyphIndexes())
            draws = draws ||
                    (glyph != 0 && (!face.pathForGlyph(glyph).isEmpty() ||
                                    !face.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing).isNull()));
    }
    known.insert(key, draws);
    return draws;
}

// The characters of a shown text that nothing draws; blanks and controls show nothing anyway.
inline QString undrawnCharacters(const QString& text, const QFont& font) {
    QString undrawn;
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (one.trimmed().isEmpty() || QChar::category(c) == QChar::Other_Control ||
            QChar::category(c) == QChar::Other_Format)
            continue;
        if (!drawsCharacter(font, c) && !undrawn.contains(one)) undrawn += one;
    }
    return undrawn;
}

// The text a control shows, as plain characters.
inline QString shownText(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (rich) {
            QTextDocument doc;
            doc.setHtml(l->text());
            return doc.toPlainText();
        }
        return l->text();
    }
    if (auto* c = qobject_cast<const QComboBox*>(w)) {
        QString items;
        for (int i = 0; i < c->count(); ++i)
            items += c->itemText(i) + QLatin1Char('\n');
        return items + c->currentText();
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->echoMode() == QLineEdit::Normal ? e->text() : QString();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return buttonText(b);
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    return {};
}

inline void checkGlyphs(const QWidget* w, const QString& where, QList<TextCut>& cuts) {
    const QString text = shownText(w);
    const QString undrawn = undrawnCharacters(text, w->font());
    if (undrawn.isEmpty()) return;
    QStringList codes;
    for (char32_t c : undrawn.toUcs4())
        codes << QStringLiteral("U+%1").arg(quint32(c), 4, 16, QLatin1Char('0')).toUpper();
    cuts.append({where, text,
                 QStringLiteral("no glyph in its font or a fallback for %1").arg(codes.join(", ")), 0, 0});
}

// Items under a collapsed branch are not shown, so they are not measured.
inline void checkTree(const QTreeWidget* tree, const QString& where, QList<TextCut>& cuts) {
    std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i) {
            const QTreeWidgetItem* child = item->child(i);
            if (child->isHidden()) continue;
            const int need = tree->sizeHintForIndex(tree->indexFromItem(child)).width();
            const int had = tree->visualItemRect(child).width();
            if (need > had) cuts.append({where, child->text(0), QStringLiteral("tree item"), need, had});
            const QFont font = child->data(0, Qt::FontRole).isValid() ? child->font(0) : tree->font();
            if (!undrawnCharacters(child->text(0), font).isEmpty())
                cuts.append({where, child->text(0), QStringLiteral("tree item without a glyph"), 0, 0});
            if (child->isExpanded()) walk(child);
        }
    };
    walk(tree->invisibleRootItem());
}

} // namespace text_fit_detail

// Every cut text of a shown window; an empty list when all of them show whole.
inline QList<TextCut> cutTexts(QWidget* window) {
    using namespace text_fit_detail;
    QList<TextCut> cuts;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (w->isWindow() && w != window) continue;
        if (!w->isVisibleTo(window) && w != window) continue;
        const QString where = window->windowTitle() + QStringLiteral(" / ") + nameOf(w);
        if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            checkTree(tree, where, cuts);
            continue;
        }
        checkGlyphs(w, where, cuts);
        const std::optional<Placed> placed = place(w);
        if (!placed) continue;
        const QString text = textOf(w);
        if (placed->text.width() > placed->room.width())
            cuts.append({where, text, QStringLiteral("width"), placed->text.width(), placed->room.width()});
        if (placed->text.height() > placed->room.height())
            cuts.append(
                {where, text, QStringLiteral("height"), placed->text.height(), placed->room.height()});
        const QRect shown = shownRect(w, window);
        if (shown.isEmpty()) continue; // placed out of sight on purpose
        const QRect inRoom = placed->text & placed->room;
        if (!shown.contains(inRoom)) {
            const QRect seen = inRoom & shown;
            if (seen.width() < inRoom.width())
                cuts.append(
                    {where, text, QStringLiteral("width outside its parent"), inRoom.width(), seen.width()});
            else
                cuts.append({where, text, QStringLiteral("height outside its parent"), inRoom.height(),
                             seen.height()});
        }
        checkCovered(w, window, inRoom, text, where, cuts);
    }
    return cuts;
}

inline QStringList describe(const QList<TextCut>& cuts) {
    QStringList lines;
    for (const TextCut& c : cuts)
        lines << c.toString();
    return lines;
}

} // namespace testing_support
