/*
 * Builds and refreshes a frameless 400 x 180 window with the program's name, version, contact and
 * web links, and data file. The constructor sets up the bare window; buildContents() creates the
 * controls, first the WindowChrome and then the labels that lie over its picture. showEvent()
 * fills in the rest: the big icon at the first showing, the data file's path at each one that has
 * a source to ask. The background source is copied into the chrome while the controls are built,
 * so it has to be set before that.
 */
#include "shell/TFormAbout.h"
#include "shell/SkinColours.h"

#include "shell/Artwork.h"
#include "shell/Controls.h"
#include "shell/ElidedEditText.h"
#include "shell/Fonts.h"
#include "shell/LinkLabel.h"
#include "shell/WebAddresses.h"
#include "shell/WindowChrome.h"
#include "shell/WindowDrag.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace {

using namespace horolan::skin::colour;

void setText(QWidget *widget, const QColor &color, QPalette::ColorRole role = QPalette::WindowText)
{
    horolan::setColours(widget, {{role, color}});
}

using horolan::placedAt;

QLabel *label(QWidget *parent, const char *name, const QString &text, QPoint at, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    setText(label, color);
    return placedAt(label, name, at);
}

// Scheme and path are set apart instead of parsing one string, so characters with a meaning in
// URLs count as part of the address. For example, a@b becomes mailto:a@b.
QUrl mailAddress(const QString &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    return url;
}

// The program icon, 45 pixels wide, centred in a 45 x 64 picture, drawn for
// the window's device pixel ratio.
QPixmap bigIcon(qreal ratio)
{
    // Ratios below 1 count as 1. A ratio of 2 gives a picture of 90 x 128 pixels, while the
    // painter goes on working in units of 45 x 64.
    ratio = std::max<qreal>(ratio, 1);
    QPixmap pixmap((QSizeF(45, 64) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's pixels are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The integer division puts the icon at row 9, leaving 9 rows above it and 10 below. The
    // source is asked for in device pixels, 90 at a ratio of 2, to keep the icon sharp on dense
    // screens.
    painter.drawPixmap(QRect(0, (64 - 45) / 2, 45, 45), horolan::artwork::programIcon().pixmap(qRound(45 * ratio)));
    return pixmap;
}

} // namespace

TFormAbout::TFormAbout(QWidget *parent) : DeferredWindow(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(horolan::artwork::programIcon());
    setFixedSize(400, 180);
    setFont(horolan::sansFont(11, false));
    horolan::skin::setModernBackground(this, Qt::black);
}

void TFormAbout::buildContents()
{
    chrome_ = new WindowChrome(this, {.pictureName = "ImageAbout",
                                      .picture = QRect(0, 0, 400, 180),
                                      .titleName = "LabelAbout",
                                      .title = QStringLiteral("About"),
                                      .titlePlace = QRect(172, 2, 0, 0),
                                      .titleColor = Lime,
                                      .closeNumber = 10,
                                      .closeContourClicks = false});
    chrome_->setBackgroundSource(background_);
    connect(chrome_, &WindowChrome::menuRequested, this, &TFormAbout::menuRequested);

    LabelApp = label(this, "LabelApp", QStringLiteral("Horolan"), {168, 32}, horolan::displayFont(19), Lime);
    LabelVersion = label(this, "LabelVersion", version(), {248, 38}, horolan::displayFont(13), Lime);
    LabelEmail = label(this, "LabelEmail", QStringLiteral("e-mail:"), {8, 88}, horolan::sansFont(11, false),
                       LightGreen);
    LinkLabel1 = new LinkLabel(horolan::web::contactAddress(), mailAddress(horolan::web::contactAddress()), this);
    setText(LinkLabel1, Aqua);
    placedAt(LinkLabel1, "LinkLabel1", {120, 88});
    LabelWebsite = label(this, "LabelWebsite", QStringLiteral("Web site"), {8, 112}, horolan::sansFont(11, false),
                         LightGreen);
    LinkLabel2 = new LinkLabel(horolan::web::baseAddress(), horolan::web::siteAddress(), this);
    setText(LinkLabel2, Aqua);
    placedAt(LinkLabel2, "LinkLabel2", {120, 112});

    ImageBigIcon = new QLabel(this);
    ImageBigIcon->setObjectName(QStringLiteral("ImageBigIcon"));
    ImageBigIcon->setGeometry(328, 79, 45, 64);

    LabeldataFile = label(this, "LabeldataFile", QStringLiteral("Data File"), {8, 160}, horolan::sansFont(11, false),
                          LightGreen);
    // "Unknown" stays in the field as long as showEvent() has no path source to ask.
    EditDataFile = new QLineEdit(QStringLiteral("Unknown"), this);
    EditDataFile->setObjectName(QStringLiteral("EditDataFile"));
    EditDataFile->setGeometry(80, 160, 297, 13);
    EditDataFile->setReadOnly(true);
    EditDataFile->setFrame(false);
    // Out of the tab order; a click gives focus, so the whole path can be selected.
    EditDataFile->setFocusPolicy(Qt::ClickFocus);
    EditDataFile->setFont(horolan::sansFont(11));
    // The field is only 13 pixels high. The negative margins give the text two more above and two
    // below, 17 in all, so that tall letters are not cut.
    EditDataFile->setTextMargins(0, -2, 0, -2);
    QPalette edit = EditDataFile->palette();
    edit.setColor(QPalette::Base, EditGreen);
    edit.setColor(QPalette::Text, Lime);
    EditDataFile->setPalette(edit);
    new ElidedEditText(EditDataFile, ElidedEditText::middleElided);

    // The chrome registers its own parts for dragging; this picture is not among them and has to
    // be added here.
    chrome_->drag()->addSurface(ImageBigIcon);
}

QList<FadeButton *> TFormAbout::fadeButtons() const
{
    return {chrome_->closeButton()};
}

horolan::skin::WindowParts TFormAbout::skinParts()
{
    horolan::skin::WindowParts parts;
    parts.window = this;
    parts.line = chrome_->line();
    parts.titleStrip = chrome_->titleStrip();
    // The same black as the constructor gives setModernBackground(); the two have to agree, or the
    // window's colour would depend on which was applied last.
    parts.modernBackground = Qt::black;
    return parts;
}

QString TFormAbout::version()
{
    return horolan::artwork::versionCaption();
}

void TFormAbout::showEvent(QShowEvent *event)
{
    if (!shownBefore_) {
        shownBefore_ = true;
        // Drawn at the first showing: a program hidden in the tray never pays for it.
        ImageBigIcon->setPixmap(bigIcon(devicePixelRatioF()));
    }
    if (dataFilePath_) {
        EditDataFile->setText(dataFilePath_());
        // setText() leaves the cursor at the end, which would scroll a long text to its tail;
        // position 0 brings back the beginning.
        EditDataFile->setCursorPosition(0);
    }
    QWidget::showEvent(event);
}
