// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/main_window.h"
#include "app/measurement_io.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "records/text_ids.h"
#include "acq/board_detection.h"
#include "acq/board_models.h"
#include "acq/gain_control.h"
#include "app/gui/commands.h"
#include "view/drawing_objects.h"
#include "app/measurement_run.h"
#include "app/startup.h"
#include "view/cursor_columns.h"
#include "acq/measurement_setup.h"
#include "dsp/leak_position.h"
#include "platform/gui/qt_translation.h"
#include "print/help_document.h"
#include "view/colors.h"
#include "view/curve_layout.h"
#include "records/curve_slots.h"
#include "view/language_vocabulary.h"
#include "view/gui/level_bars.h"
#include "view/gui/pipe_diagram.h"
#include "view/gui/plot.h"
#include "view/gui/result_panel.h"
#include "view/gui/status_line.h"

namespace lc {

namespace {

constexpr int kTimerPeriodMs = 1000;

struct ButtonSpec {
    int id;
    int textId;  // 0: the fixed text
    const char* text;
};
// The order must follow the command ids, which run without a gap from ID_ZEITZOOMPLUS to
// ID_VERSTGRUENMINUS: button() takes id minus ID_ZEITZOOMPLUS as the index, so id 253 finds entry
// 3. A row moved or inserted here would give a command the wrong button.
constexpr ButtonSpec kButtons[10] = {
    {ID_ZEITZOOMPLUS, text::kTimeZoomPlus, ""},
    {ID_ZEITZOOMMINUS, text::kTimeZoomMinus, ""},
    {ID_GELBPLUS, 0, "v"},
    {ID_GRUENPLUS, 0, "v"},
    {ID_FREQUENZZOOMPLUS, text::kFrequencyZoomPlus, ""},
    {ID_FREQUENZZOOMMINUS, text::kFrequencyZoomMinus, ""},
    {ID_VERSTGELBPLUS, 0, "+"},
    {ID_VERSTGELBMINUS, 0, "-"},
    {ID_VERSTGRUENPLUS, 0, "+"},
    {ID_VERSTGRUENMINUS, 0, "-"},
};

struct EditSpec {
    int id;
    int maxLength;
    const char* text;  // shown until the field is first filled
};
// QLineEdit cuts a text to its maximum length, so the first text has to fit: "***L =" uses all 6
// characters of its field, "v1 =" all 4. Every id that placeControls() positions needs an entry
// here.
constexpr EditSpec kEdits[] = {
    {ID_ROHR1, 6, "L1 ="}, {ID_ROHR2, 6, "L2 ="}, {ID_ROHR3, 6, "L3 ="}, {ID_VS1, 4, "v1 ="},     {ID_VS2, 4, "v2 ="},
    {ID_VS3, 4, "v3 ="},   {ID_ROHRK, 6, "Lk ="}, {ID_ROHRV, 6, "L1 ="}, {ID_ROHRN, 6, "***L ="},
};

}  // namespace

// Builds the controls, the run and the command table, but touches neither the board nor the timer;
// both wait for SetupWindow. The timer and view-command callbacks capture this window, so they
// must not outlive it.
TKWWindow::TKWWindow(ProgramState& st, QWidget* parent)
    : QWidget(parent),
      st_(st),
      messages_(this),
      timer_([this] { EvTimer(); }),
      viewCommands_(st, {[this](int id, bool on) { setCheck(id, on); }, [this] { invalidate(); }}) {
    // paintEvent covers the client area with the finished image, so Qt need not clear the
    // background first, which would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports mouse moves only while a button is held, and the hover help
    // would stay silent.
    setMouseTracking(true);
    createControls();
    std::memset(&st_.MessprotokollStruct, 0, sizeof st_.MessprotokollStruct);
    run_ = std::make_unique<MeasurementRun>(st_, makeRunHooks());
    // Commands of this window; a handler set later replaces one.
    const std::pair<int, void (TKWWindow::*)()> own[] = {
        {CM_START, &TKWWindow::CMStart},
        {CM_FORTSETZEN, &TKWWindow::CMFortsetzen},
        {CM_STOP, &TKWWindow::CMStop},
        {CM_DATEIOEFFNEN, &TKWWindow::CMDateioeffnen},
        {CM_SPEICHMESSERG, &TKWWindow::CMSpeichmesserg},
        {CM_VANTOR, &TKWWindow::CMVantor},
        {CM_DRUCKENAKTBILDSCH, &TKWWindow::CMDruckenaktbildsch},
        {CM_DRUCKENALLES, &TKWWindow::CMDruckenalles},
        {CM_DRUCKENMEPROT, &TKWWindow::CMDruckenmeprot},
        {CM_SPRACHE, &TKWWindow::CMSprache},
        {CM_MESSEINRICHTUNG, &TKWWindow::CMMesseinrichtung},
        {CM_ABHOEREN1, &TKWWindow::CMAbhoeren1},
        {CM_ABHOEREN2, &TKWWindow::CMAbhoeren2},
        {CM_ABHOERENBEIDE, &TKWWindow::CMAbhoerenBeide},
        {CM_ABHOERENAUS, &TKWWindow::CMAbhoerenAus},
        {CM_HIINHALT, &TKWWindow::CMHiInhalt},
        {CM_HIINFO, &TKWWindow::CMHiInfo},
        {CM_VSCHALLMESS, &TKWWindow::CMVSchallMess},
        {CM_DREIPKTMESS, &TKWWindow::CMDreiPktMess},
        {CM_STANDARD, &TKWWindow::CMStandard},
        {CM_FREQUENZANALYSE, &TKWWindow::CMFrequenzanalyse},
        {CM_ASSISTART, &TKWWindow::CMAssiStart},
        {CM_ASSIEND, &TKWWindow::CMAssiEnd},
        {ID_ZEITZOOMPLUS, &TKWWindow::IDZeitzoomplus},
        {ID_ZEITZOOMMINUS, &TKWWindow::IDZeitzoomminus},
        {ID_GELBPLUS, &TKWWindow::IDGelbplus},
        {ID_GRUENPLUS, &TKWWindow::IDGruenplus},
        {ID_FREQUENZZOOMPLUS, &TKWWindow::IDFrequenzzoomplus},
        {ID_FREQUENZZOOMMINUS, &TKWWindow::IDFrequenzzoomminus},
        {ID_VERSTGELBPLUS, &TKWWindow::IDVerstgelbplus},
        {ID_VERSTGELBMINUS, &TKWWindow::IDVerstgelbminus},
        {ID_VERSTGRUENPLUS, &TKWWindow::IDVerstgruenplus},
        {ID_VERSTGRUENMINUS, &TKWWindow::IDVerstgruenminus},
    };
    // The handler pointer is captured by value because the table is local to the constructor. The
    // dialog commands are entered after it, so an id found in both tables ends with the dialog's
    // handler.
    for (auto [id, handler] : own) setCommandHandler(id, [this, handler] { (this->*handler)(); });
    for (const DialogCommand& c : dialogCommands()) setCommandHandler(c.id, [this, run = c.run] { run(*this); });
}

// The timer stops first, so no tick can reach the board while it is shut down. A window that never
// got through SetupWindow skips the shutdown, since the board check has not been completed.
TKWWindow::~TKWWindow() {
    timer_.stop();
    if (setUp_) boardShutDown(st_, st_.parameterStruct);
}

// The window is the Qt parent of all controls and deletes them; knopf_ and edits_ only refer to
// them.
void TKWWindow::createControls() {
    for (int i = 0; i < 10; ++i) {
        auto* b = new QPushButton(this);
        b->setProperty("controlId", kButtons[i].id);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(res_.font(gui::FontId::KwMessFNT));
        // The click handler keeps its own copy of the id, because the loop variable is gone by the
        // time a button is pressed.
        const int id = kButtons[i].id;
        connect(b, &QPushButton::clicked, this, [this, id] { command(id); });
        // The buttons take the mouse moves over them; the window still shows
        // its hover help for the place (the noise-curve buttons have theirs).
        b->setMouseTracking(true);
        b->installEventFilter(this);
        knopf_[size_t(i)] = b;
    }
    // Has to come after the loop: relabelControls() goes through all ten entries of knopf_, which
    // are null until their buttons exist.
    relabelControls();
    for (const EditSpec& e : kEdits) {
        auto* le = new QLineEdit(this);
        le->setProperty("controlId", e.id);
        le->setFrame(false);
        le->setMaxLength(e.maxLength);
        le->setText(QString::fromLatin1(e.text));
        le->setFont(res_.font(gui::FontId::KwSysFNT));
        le->setModified(false);
        edits_[e.id] = le;
    }
}

// A text id other than 0 is looked up in the language in use, and 0 keeps the fixed sign of the
// table. Calling it again after a language change is enough to update the buttons.
void TKWWindow::relabelControls() {
    for (int i = 0; i < 10; ++i)
        knopf_[size_t(i)]->setText(
            QString::fromUtf8(kButtons[i].textId ? texts().line(kButtons[i].textId).c_str() : kButtons[i].text));
}

QPushButton* TKWWindow::button(int id) const {
    return id >= ID_ZEITZOOMPLUS && id <= ID_VERSTGRUENMINUS ? knopf_[size_t(id - ID_ZEITZOOMPLUS)] : nullptr;
}

// Gives null for an id that is not in kEdits, so a caller with an arbitrary id has to check the
// result.
QLineEdit* TKWWindow::edit(int id) const {
    auto it = edits_.find(id);
    return it != edits_.end() ? it->second : nullptr;
}

// Menu entries and window buttons both end in command(). The enablers read the flags in the
// program state rather than copies, so code that changes a flag needs no separate bookkeeping
// here; command() and EvTimer() refresh the menu afterwards.
void TKWWindow::attachMenu(gui::CommandMenu* menu) {
    menu_ = menu;
    connect(menu_, &gui::CommandMenu::command, this, &TKWWindow::command);
    menu_->setEnabler(CM_START, [this] { return st_.bshowstart; });
    menu_->setEnabler(CM_FORTSETZEN, [this] { return st_.bshowfort; });
    menu_->setEnabler(CM_STOP, [this] { return st_.bshowstop; });
    menu_->setEnabler(CM_ASSISTART, [this] { return st_.bshowassistart; });
    menu_->setEnabler(CM_ASSIEND, [this] { return st_.bshowassiend; });
}

// The order matters: layout and drawing objects, then the data, then the language, then the
// messages of the board check, and the timer last. setUp_ stays false until the data are in place,
// which makes layoutScreen() take the start layout in full.
void TKWWindow::SetupWindow(const std::filesystem::path& programFolder) {
    st_.bshowstart = st_.bshowfort = st_.bshowassistart = true;
    st_.bshowstop = st_.bshowassiend = false;
    if (menu_) menu_->enable(CM_STOP, false);
    st_.ilauf = 1;

    // The data set-up needs the screen layout and the drawing objects of the curves.
    layoutScreen();
    assignDrawingObjects(st_);
    const StartupReport started = init(st_, programFolder);  // loads the language file of the folder too
    if (started.startMeasurementRead) {
        // The start measurement as opening its file shows it: one zoom step out.
        zoomOutLoadedCurves(st_);
        recomputeMeasurement(st_);
    }
    // Assigned a second time because init() and the start measurement have worked on the curve
    // records since the first call.
    assignDrawingObjects(st_);
    relabelControls();
    // The messages of the start-up (the board check) already speak the
    // language loaded, as do the menus behind them and Qt's own buttons.
    gui::useQtGermanTexts(germanTexts(st_.parameterStruct.ucsteuer[steuer::kLanguage], st_.tb));
    emit languageChanged();
    checkListening(CM_ABHOERENAUS);
    // The viewer command of the help document is prepared once; the help
    // command asks for a viewer should this find none.
    const char* pathVariable = std::getenv("PATH");
    // getenv returns null when the variable is not set, and a null pointer must not become a
    // string, hence the empty text.
    adobe(st_.verzeichnis, st_.SprachName, st_.cadobe, pathVariable ? pathVariable : "");

    // A measurement that came from a file cannot be continued. Paint() repeats this test, so the
    // entry also goes gray when the state changes later.
    if (st_.parameterStruct.ucsteuer[steuer::kRunState] == steuer::kRunFromFile) {
        st_.bshowfort = false;
        if (menu_) menu_->enable(CM_FORTSETZEN, false);
    }
    Daten_in_Bildschirm(st_.parameterStruct);
    CheckInputChannel();
    finishStartup(st_);
    // From here on a new layout keeps zoom and cursors of the curves and only moves their
    // rectangles, and the destructor shuts the board down.
    setUp_ = true;
    if (!timer_.start(kTimerPeriodMs))
        messages_.show(texts(), text::kCaptionDeviceTest, text::kNoTimer, gui::MsgButtons::Ok,
                       gui::MsgIcon::Exclamation);
    if (menu_) menu_->refresh();
    invalidate();
}

// pruefeinlesekarte() leaves its finding in the board status of the parameters. Status 3 starts
// the board without a message. Otherwise exactly one message appears: a sound card failure goes
// first, then status 1 for the missing driver with the library that was tried, then a card that
// does not work.
void TKWWindow::CheckInputChannel() {
    TParameterStruct& pa = st_.parameterStruct;
    pruefeinlesekarte(st_, st_, pa);
    const uint8_t status = pa.ucsteuer[steuer::kBoardStatus];
    if (status == 3) {
        boardStartUp(st_, pa);
        return;
    }
    if (st_.soundCardFailure) {
        messages_.show(soundCardMessage(texts(), st_.soundCardFailure));
        return;
    }
    const gui::TextSource t = texts();
    gui::MessageRequest r;
    r.icon = gui::MsgIcon::Exclamation;
    if (status == 1) {
        r.caption = t.line(text::kCaptionDeviceTest);
        r.text = t.text(text::kDriverMissing) + "\n\n" + st_.libraryTried;
    } else {
        // An unknown model number gives null; the message then leaves out the card's name and only
        // says that simulated measurements are possible.
        const BoardModel* model = boardModel(pa.ucsteuer[steuer::kBoardModel]);
        r.caption = t.line(text::kCaptionDeviceTest);
        if (model)
            r.text = t.text(model->nameText) + " \n\n" + t.text(text::kPcCardNotWorking) +
                     t.text(text::kSimulatedMeasurementsPossible);
        else
            r.text = t.text(text::kSimulatedMeasurementsPossible);
    }
    messages_.show(r);
}

// Measured in the font of the edit fields, so that placeControls() can put a field directly behind
// its label in any language.
int TKWWindow::textWidth(int32_t textId) const {
    return QFontMetrics(res_.font(gui::FontId::KwSysFNT))
        .horizontalAdvance(QString::fromUtf8(texts().line(textId, 30).c_str()));
}

// Derives all screen positions from the client size. It runs at set-up and again from Paint()
// after a resize, and everything drawn or clicked later relies on the positions it stores in
// st_.scrachsStruct.
void TKWWindow::layoutScreen() {
    const int w = std::max(width(), 320), h = std::max(height(), 240);
    // The client width stands for the usable screen width of the layout.
    const int hr = w + 8;
    const double dpiX = std::max(1.0, double(logicalDpiX())), dpiY = std::max(1.0, double(logicalDpiY()));
    // Two strips of a fortieth of the width are added to the height. A client area of 1024 x 700
    // gives hr = 1032 and vr = 700 + 2 * 25 = 750; at 96 dpi that is passed on as 273 x 198 mm.
    const int vr = h + 2 * (hr / 40);
    const QFontMetrics fm(res_.font(gui::FontId::KwSysFNT));
    screenLayout(st_.scrachsStruct, hr, vr, int(std::lround(hr * 25.4 / dpiX)), int(std::lround(vr * 25.4 / dpiY)),
                 fm.height() + std::max(0, fm.leading()), h);
    const TachsenStruct& ta = st_.scrachsStruct;
    const int r = ta.iraster;

    // Curve rectangles. Before the data set-up the start layout is taken in
    // full; later the curves keep their view state and only move.
    if (!setUp_) {
        layoutStartCurves(st_);
    } else {
        // layoutStartCurves() overwrites the whole curve records. They are therefore copied first,
        // and only the four edges of the new layout go into the copies, which then replace the
        // records. Without this a resize would reset the user's zoom and cursors.
        TKurvenStruct saved[std::size(kCurveSlots)];
        for (std::size_t i = 0; i < std::size(kCurveSlots); ++i) saved[i] = st_.*kCurveSlots[i].curve;
        layoutStartCurves(st_);
        for (std::size_t i = 0; i < std::size(kCurveSlots); ++i) {
            TKurvenStruct& curve = st_.*kCurveSlots[i].curve;
            const bool time = !kCurveSlots[i].spectrum;
            TKurvenStruct moved = saved[i];
            moved.ixl = curve.ixl;
            moved.ixr = curve.ixr;
            moved.iyt = curve.iyt;
            moved.iyb = curve.iyb;
            kustruct(time ? 1 : 0, time ? 2 : 0, moved);
            curve = moved;
        }
        fitCurvesToWidth();
    }

    // Each bar is half a raster wide with a quarter raster of margin at the window edge: with r =
    // 20 the left one runs from 5 to 15, and the right one mirrors it.
    st_.PgelbS.ixl = r / 4;
    st_.PgelbS.ixr = 3 * r / 4;
    st_.PgruenS.ixl = ta.ixpix - 3 * r / 4;
    st_.PgruenS.ixr = ta.ixpix - r / 4;
    // Both bars share one scale, y = dB * fnormfak + fnormadd. With r = 20 and iy1 = 380 the
    // factor is -6: 0 dB lands on 20, -30 dB on 200 and -60 dB on 380. The factor is negative
    // because y grows downwards.
    for (TPegelStruct* p : {&st_.PgelbS, &st_.PgruenS}) {
        p->iyt = r;
        p->iyb = ta.iy1;
        // 0 dB at the top, -60 dB at the bottom of the bar.
        p->fnormfak = -float(ta.iy1 - r) / 60.0f;
        p->fnormadd = float(r);
    }
    st_.PmessdauS.ixl = ta.ix2 - 2 * r;
    st_.PmessdauS.ixr = ta.ix1 / 2 + ta.ix2;
    st_.PmessdauS.iyt = ta.iy4 + 5;
    st_.PmessdauS.iyb = ta.iy4 + 5 + QFontMetrics(res_.font(gui::FontId::KwMessFNT)).height() + 4;
    assignDrawingObjects(st_);
    placeControls();
    // Cleared last, once curves, bars and controls all have their new places; Paint() would
    // otherwise lay out again every time.
    bpaint = false;
}

// A curve that is zoomed or does not start at 0 keeps its compression, so the section the user
// chose stays as it is.
void TKWWindow::fitCurvesToWidth() {
    // Curves showing their whole range are compressed anew to the new width.
    TParameterStruct& pa = st_.parameterStruct;
    if (pa.izoomkkf == 1 && pa.ianfangkkf == 0) {
        // At least one column, so a very narrow window does not divide by zero.
        const int columns = std::max(1, st_.KkkfS.ixr - st_.KkkfS.ixl);
        // Values per column, always rounded past the quotient so the range fits: 4095 values on
        // 1000 columns give 4 + 1 = 5. An exact multiple also gets the extra one, 4000 on 1000
        // giving 5.
        pa.istauchkkf = (pa.iendekkf - pa.ianfangkkf) / columns + 1;
        for (TKurvenStruct* k : {&st_.KkkfS, &st_.KtopS}) {
            k->istauch = pa.istauchkkf;
            cursorberech(0, *k, nullptr);
        }
        pa.icursgrkkf = st_.KkkfS.icursgr;
    }
    if (pa.izoomspec == 1 && pa.ianfangspec == 0) {
        const int columns = std::max(1, st_.KkohaeS.ixr - st_.KkohaeS.ixl);
        pa.istauchspec = (pa.iendespec - pa.ianfangspec) / columns + 1;
        for (const CurveSlot& s : kFrequencyCurves) {
            (st_.*s.curve).istauch = pa.istauchspec;
            cursorberech(0, st_.*s.curve, nullptr);
        }
        // The frequency curves share one set of cursors in the parameters; it is read back from
        // KkohaeS after cursorberech() has run for all of them.
        pa.icugrspec = st_.KkohaeS.icursgr;
        pa.iculigrspec = st_.KkohaeS.icursligr;
        pa.icuregrspec = st_.KkohaeS.icursregr;
    }
}

// Needs the positions of screenLayout(), so it runs at the end of layoutScreen(). Fields that
// share a place, such as ID_ROHR1 with ID_ROHRV and ID_ROHRK with ID_ROHRN, lie on top of each
// other here; their visibility is not decided in this method.
void TKWWindow::placeControls() {
    const TachsenStruct& ta = st_.scrachsStruct;
    const int r = ta.iraster;
    // The extra pixel makes three buttons cover the strip despite the integer division: a height
    // of 200 gives 67 each, 201 in all, where 66 would leave a gap of 2.
    const int b = (ta.iy4 - ta.iy2) / 3 + 1;
    const int left[3] = {ID_GELBPLUS, ID_VERSTGELBPLUS, ID_VERSTGELBMINUS};
    const int right[3] = {ID_GRUENPLUS, ID_VERSTGRUENPLUS, ID_VERSTGRUENMINUS};
    for (int i = 0; i < 3; ++i) {
        button(left[i])->setGeometry(0, ta.iy2 + i * b, r, b);
        button(right[i])->setGeometry(ta.ixpix - r, ta.iy2 + i * b, r, b);
    }
    const int y = ta.iy1 + (ta.iy2 - ta.iy1 - ta.itextheight) / 2;
    // The pipe row has six equal columns, three lengths and three velocities. With 960 pixels and
    // r = 20, u is 160, a length field 90 and a velocity field 70 wide; the lower limit of 8 keeps
    // the widths positive in a small window.
    const int u = ta.ixpix / 6;
    const int lengthWidth = std::max(8, u - 3 * r - r / 2), velocityWidth = std::max(8, u - 4 * r - r / 2);
    auto place = [&](int id, int x, int w) { edit(id)->setGeometry(x, y, w, ta.itextheight); };
    place(ID_ROHR1, textWidth(text::kLabelL1) + 2, lengthWidth);
    place(ID_ROHRV, textWidth(text::kLabelL1) + 2, lengthWidth);
    place(ID_ROHR2, u + textWidth(text::kLabelL2) + 2, lengthWidth);
    place(ID_ROHR3, 2 * u + textWidth(text::kLabelL3) + 2, lengthWidth);
    place(ID_VS1, 3 * u + textWidth(text::kLabelV1) + 2, velocityWidth);
    place(ID_VS2, 4 * u + textWidth(text::kLabelV2) + 2, velocityWidth);
    place(ID_VS3, 5 * u + textWidth(text::kLabelV3) + 2, velocityWidth);
    place(ID_ROHRK, u + u / 2 + textWidth(text::kLabelLk), lengthWidth);
    place(ID_ROHRN, u + u / 2 + textWidth(text::kLabelNewLength), lengthWidth);
}

// Draws into the image at once and lets Qt show it later. While the image does not match the
// window size, f is not called at all, so it should contain drawing only and no change of state
// that others rely on.
void TKWWindow::draw(const std::function<void(gui::DeviceContext&)>& f) {
    if (canvas_.size() != size() || canvas_.isNull()) {
        invalidate();
        return;  // the coming full paint draws everything anyway
    }
    QPainter p(&canvas_);
    gui::DeviceContext dc(p, res_);
    dc.setTextLog(textLog_);
    f(dc);
    update();
}

// Nothing is drawn here. Qt merges several update requests, so repeated calls before the next
// paint event cost one full paint.
void TKWWindow::invalidate() {
    fullPaint_ = true;
    update();
}

void TKWWindow::Paint() {
    TParameterStruct& pa = st_.parameterStruct;
    if (pa.ucsteuer[steuer::kRunState] == steuer::kRunFromFile) {
        st_.bshowfort = false;
        if (menu_) menu_->enable(CM_FORTSETZEN, false);
    }
    // The layout comes before the image and the drawing, because every drawing call below takes
    // its positions from it.
    if (bpaint || canvas_.size() != size()) layoutScreen();
    // An image of size 0 would be null and a painter could not start on it, so it gets at least
    // one pixel each way.
    if (canvas_.size() != size()) canvas_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    canvas_.fill(res_.brush(Brushhegrau).color());
    // Cleared before the drawing, so an invalidate() that happens meanwhile still leads to another
    // full paint.
    fullPaint_ = false;

    QPainter p(&canvas_);
    gui::DeviceContext dc(p, res_);
    dc.setTextLog(textLog_);
    const TachsenStruct& ta = st_.scrachsStruct;
    messrahmen(dc, st_, ta, pa);
    rohr(dc, st_, ta, pa, st_.ergebnisStruct);
    kommentplusdaten(dc, ta, pa, int(st_.uwx), int(st_.uwy));
    darstellung(dc, ta, pa, st_.ergebnisStruct);
    Daten_in_Bildschirm(pa);
    ergebnisdarst(dc, st_, ta, pa, st_.ergebnisStruct);
    // The live parts too, so that a repaint never leaves them empty until the next tick.
    funksym(dc, st_, ta, pa);
    drawLevelBars(dc);
    // The same condition as in EvTimer(); the two must stay alike, or a repaint would show noise
    // curves that the ticks do not update, or the reverse.
    if (pa.ucsteuer[steuer::kNoiseLayout] != steuer::kNoiseHidden &&
        pa.ucsteuer[steuer::kAssistant] != steuer::kAssistantDone)
        drawNoiseCurves(dc);
}

// Mostly a plain copy: what the timer or a run has drawn into the image since the last event
// appears without being drawn again.
void TKWWindow::paintEvent(QPaintEvent*) {
    if (fullPaint_ || bpaint || canvas_.size() != size()) Paint();
    QPainter p(this);
    p.drawImage(0, 0, canvas_);
}

// bpaint asks for a new layout and invalidate() for a new image; the work itself waits for the
// paint event.
void TKWWindow::resizeEvent(QResizeEvent*) {
    bpaint = true;
    invalidate();
}

void TKWWindow::mouseMoveEvent(QMouseEvent* e) { EvMouseMove(e->pos().x(), e->pos().y()); }

bool TKWWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseMove)
        if (auto* b = qobject_cast<QPushButton*>(watched); b && b->parentWidget() == this) {
            // The event carries button coordinates, while the hover help works in window
            // coordinates. The event is then passed on, so the button still reacts as usual.
            const QPoint at = b->mapToParent(static_cast<QMouseEvent*>(e)->position().toPoint());
            EvMouseMove(at.x(), at.y());
        }
    return QWidget::eventFilter(watched, e);
}

void TKWWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        EvLButtonDown(e->pos().x(), e->pos().y());
    else if (e->button() == Qt::RightButton)
        EvRButtonDown(e->pos().x(), e->pos().y());
}

// Both curves use the one buffer st_.ikurve, so each has to be converted and drawn before the next
// one starts.
void TKWWindow::drawNoiseCurves(gui::DeviceContext& dc) {
    const std::pair<TKurvenStruct*, std::vector<int32_t>*> curves[2] = {{&st_.KgelbS, &st_.ikanal1},
                                                                        {&st_.KgruenS, &st_.ikanal2}};
    for (auto [k, samples] : curves) {
        finifkt(*k, {}, *samples, st_.ikurve);
        kurverah(dc, *k);
        kurve(dc, *k, st_.ikurve);
        achsenkreuz(dc, *k);
    }
}

void TKWWindow::drawLevelBars(gui::DeviceContext& dc) {
    const TParameterStruct& pa = st_.parameterStruct;
    pegel(dc, st_.PgelbS, pa.fleistgelbvor, pa.fleistgelbvor, pa.fleistgelbvor);
    pegel(dc, st_.PgruenS, pa.fleistgruenvor, pa.fleistgruenvor, pa.fleistgruenvor);
}

// One tick takes over edited pipe data, redraws the live symbols, lets verstaerker() run, feeds
// the listener, and then shows noise curves and levels. The listener must come before the curves,
// because drawing them changes the samples in place.
void TKWWindow::EvTimer() {
    TParameterStruct& pa = st_.parameterStruct;
    const TachsenStruct& ta = st_.scrachsStruct;
    // Edited fields go into the records first, then the results are computed from them and
    // redrawn. The save state set at the end is what makes closing ask about the edit.
    if (testedit(pa)) {
        Bildschirm_in_Rohrdaten();
        ergebnisberech(pa, st_.ergebnisStruct);
        draw([&](gui::DeviceContext& dc) {
            rohr(dc, st_, ta, pa, st_.ergebnisStruct);
            ergebnisdarst(dc, st_, ta, pa, st_.ergebnisStruct);
        });
        pa.ucsteuer[steuer::kSaveState] = steuer::kEditedUnsaved;
    }
    // Alternates between 0 and 1 with each tick, so whatever is drawn from it changes once per
    // period.
    st_.ilaufleck = st_.ilaufleck < 1 ? 1 : 0;
    const bool assistantDone = pa.ucsteuer[steuer::kAssistant] == steuer::kAssistantDone;
    draw([&](gui::DeviceContext& dc) {
        if (pa.ucsteuer[steuer::kNoiseLayout] != steuer::kNoiseBothLarge && !assistantDone)
            rohrleck(dc, st_, ta, pa, st_.ergebnisStruct);
        funksym(dc, st_, ta, pa);
        empfsym(dc, st_, ta, pa);
    });

    verstaerker(st_, pa);
    reportSoundCardFailure();
    if (listener_.active()) {
        // The live block as it was read, before its mean comes off for the curves.
        const uint32_t live = std::min<uint32_t>(pa.uieinlese, uint32_t(st_.ikanal1.size()));
        // When the sampling rate has changed, listening starts anew on the same channel, so the
        // block is not played at the old rate.
        if (listener_.rate() != double(pa.frechfreq)) listen(listenedChannel_);
        listener_.feed(st_.ikanal1.data(), st_.ikanal2.data(), live);
    }

    if (pa.ucsteuer[steuer::kNoiseLayout] != steuer::kNoiseHidden && !assistantDone) {
        // The block's means, truncated, come off the samples before they are shown.
        const uint32_t samples = pa.uieinlese;  // copied out of the packed record
        // The last index is inclusive: 4096 samples give 0 to 4095, and 0 samples give -1, an
        // empty range. The limit keeps a large unsigned count from turning negative in the
        // conversion.
        removeBlockMeans(st_, 0, int32_t(std::min<uint32_t>(samples, INT32_MAX)) - 1);
        draw([&](gui::DeviceContext& dc) { drawNoiseCurves(dc); });
    }
    draw([&](gui::DeviceContext& dc) { drawLevelBars(dc); });
    // Queued, so the run starts after this tick has returned and not inside it. It goes through
    // command() and thus obeys the same checks as a click on Start.
    if (pa.ucsteuer[steuer::kAssistant] == steuer::kAssistantMeasure)
        QMetaObject::invokeMethod(
            this, [this] { command(CM_START); }, Qt::QueuedConnection);
    if (menu_) menu_->refresh();
}

// Ids are tried in a fixed order: Exit, the view commands, then the handler table. An id without a
// menu entry cannot be grayed and goes straight to its handler; an id nobody knows does nothing.
void TKWWindow::command(int id) {
    // During a run only its own commands are served (Stop, Continue in a
    // disturbance pause; Start does nothing): nothing else may change the
    // records the run is filling.
    if (run_->running() && id != CM_START && id != CM_FORTSETZEN && id != CM_STOP) return;
    if (id == CM_ENDE) {
        CMEnde();
    } else if (!viewCommands_.run(id)) {
        // A grayed command does nothing; the view commands run whatever the menu shows.
        if (!(menu_ && menu_->action(id) && !menu_->isEnabled(id)))
            if (auto it = handlers_.find(id); it != handlers_.end() && it->second) it->second();
    }
    // Whatever a command did, the marks show the records.
    setCheckMarks(st_.parameterStruct);
    if (menu_) menu_->refresh();
}

// The dialog is built for each call and destroyed on return, so whatever the user entered must be
// stored elsewhere by the time it closes.
int TKWWindow::runDialog(int dialogId) {
    for (const DialogEntry& d : dialogEntries()) {
        if (d.id != dialogId) continue;
        const std::unique_ptr<QDialog> dialog = d.make(*this);
        return modal_.run(*dialog) == QDialog::Accepted ? gui::kIdOk : gui::kIdCancel;
    }
    return gui::kIdCancel;
}

// Calls the handler directly and so also passes by the check for a running measurement in
// command(). It does not report success; the caller has to look at unsavedMeasurement()
// afterwards.
void TKWWindow::saveOnYes() {
    if (auto it = handlers_.find(CM_SPEICHMESSERG); it != handlers_.end() && it->second) it->second();
}

bool TKWWindow::unsavedMeasurement() const {
    const uint8_t saved = st_.parameterStruct.ucsteuer[steuer::kSaveState];
    return saved == steuer::kUnsaved || saved == steuer::kEditedUnsaved;
}

// A saved measurement closes without a question. No returns true and gives the changes up, Cancel
// returns false, and Yes returns true only if the save state shows that the save took place.
bool TKWWindow::askToSaveBeforeClosing() {
    if (!unsavedMeasurement()) return true;
    const int answer = messages_.show(texts(), text::kCaptionAttention, text::kNotSaved, gui::MsgButtons::YesNoCancel,
                                      gui::MsgIcon::Question);
    if (answer == gui::kIdCancel) return false;
    if (answer == gui::kIdYes) {
        saveOnYes();
        // Closing without the measurement saved would lose it: stay open.
        if (unsavedMeasurement()) return false;
    }
    return true;
}

void TKWWindow::CMEnde() {
    if (!askToSaveBeforeClosing()) {
        invalidate();
        return;
    }
    // The flag is set just while the signal is delivered, so the frame has to close within the
    // emit: CanClose() then skips the second question. If the close is refused, the next attempt
    // asks again.
    saveQuestionAnswered_ = true;
    emit closeRequested();
    saveQuestionAnswered_ = false;
}

// A run is dealt with first, then the save question; both can keep the window open, and nothing
// has been released by then.
bool TKWWindow::CanClose() {
    if (!closeRequestedDuringRun()) return false;
    // The frame's close button asks as Exit does; Exit has asked already.
    if (!saveQuestionAnswered_ && !askToSaveBeforeClosing()) {
        invalidate();
        return false;
    }
    Bildschirm_in_Rohrdaten();
    // The timer stops before arrayloe() releases the buffers, because a tick would still read the
    // samples of both channels.
    timer_.stop();
    arrayloe(st_);
    return true;
}

}  // namespace lc
