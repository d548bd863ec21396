// sorvan-gallery DIR [NAME...]: draws every symbol of the asset library (or
// the named ones) headless and writes one PNG per symbol into DIR. Symbols
// with several frames are shown as a grid of their frames. A few composed
// screens ("scene-*.png") show the symbols together as the client does.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/Library.h"
#include "platform/Bitmap.h"
#include "platform/Context.h"
#include "platform/DataPaths.h"
#include "platform/Font.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "text/NPI.h"

namespace {

using namespace tandemlark;
using platform::DisplayObject;
using platform::MovieClip;
using platform::TextField;

// kTop is the strip above the drawing area that holds the info label. That label sits at y 8 and
// is 27 px high at size 18.
constexpr double kTop = 44;
constexpr double kMargin = 10;

std::unique_ptr<TextField> label(platform::Context& ctx, const std::string& text, double x,
                                 double y, double w, int size, unsigned color = 0x1d2433) {
    // The field is w wide and 1.5 times the font size high, so size 14 gives 21 px.
    auto tf = std::make_unique<TextField>(ctx, w, size * 1.5);
    tf->setFormat({"Arial", size, color, platform::TextAlign::Left});
    tf->setText(text);
    tf->setX(x);
    tf->setY(y);
    return tf;
}

// A neutral backdrop that shows white and transparent art alike.
std::unique_ptr<platform::Shape> backdrop(platform::Context& ctx, double x, double y, double w,
                                          double h) {
    auto s = std::make_unique<platform::Shape>(ctx);
    s->addRect({x, y, w, h}, 0x9aa6b8);
    // The squares form a checkerboard 16 px on a side. fmod gives 0 on even rows and 1 on odd
    // ones, which shifts odd rows by one square. Squares are clipped at the right and bottom
    // edges, so with w 40 the squares of row 0 start at x and at x + 32, and the second is only 8
    // wide.
    const double step = 16;
    for (double yy = y; yy < y + h; yy += step)
        for (double xx = x + std::fmod((yy - y) / step, 2.0) * step; xx < x + w; xx += 2 * step)
            s->addRect({xx, yy, std::min(step, x + w - xx), std::min(step, y + h - yy)}, 0xa6b1c2);
    return s;
}

// Scales and moves an object so that its bounds fill a box, centred.
void fit(DisplayObject& obj, double bx, double by, double bw, double bh, double maxScale) {
    // Bounds are measured in the object's own space. When they are empty, the origin is centred in
    // the box and the scale is left as it was.
    const auto b = obj.getBounds(&obj);
    if (b.width <= 0 || b.height <= 0) {
        obj.setX(bx + bw / 2);
        obj.setY(by + bh / 2);
        return;
    }
    // The smallest ratio keeps the whole bounds inside the box. For bounds 200 x 100 at (0, 0), a
    // 400 x 400 box and maxScale 4, s is 2, giving x = bx and y = by + 100.
    const double s = std::min({bw / b.width, bh / b.height, maxScale});
    obj.setScaleX(obj.scaleX() * s);
    obj.setScaleY(obj.scaleY() * s);
    obj.setX(bx + (bw - b.width * s) / 2 - b.x * s);
    obj.setY(by + (bh - b.height * s) / 2 - b.y * s);
}

bool drawSymbol(assets::Library& lib, platform::Stage& stage, platform::Renderer& renderer,
                const std::string& name, const std::filesystem::path& out) {
    // Each symbol starts on an empty stage. A symbol the library cannot create is logged and
    // counts as a failure.
    stage.removeAllChildren();
    const auto* def = lib.catalogue().find(name);
    std::string err;
    auto probe = lib.create(name, &err);
    if (!probe) {
        platform::logLine(name + ": " + err);
        return false;
    }
    // The bounds of every frame together keep all frames at one scale.
    auto b = probe->getBounds(probe.get());
    // b already holds the bounds of the clip as created, so only frames from 2 on are added.
    for (int f = 2; f <= def->frames; ++f) {
        (void)probe->gotoAndStop(double(f));
        b = b.united(probe->getBounds(probe.get()));
    }
    (void)probe->gotoAndStop(1.0);
    // After measuring, the clip goes back to frame 1, and it plays from there only when its
    // catalogue entry asks for that.
    if (def->play) (void)probe->gotoAndPlay(1.0);
    char info[160];
    // This gives, for example, "ball   3 frames   40.0 x 20.0", with no "s" for a single frame.
    // snprintf truncates anything past 159 characters.
    std::snprintf(info, sizeof info, "%s   %d frame%s   %.1f x %.1f", name.c_str(), def->frames,
                  def->frames == 1 ? "" : "s", b.width, b.height);
    stage.addChild(label(stage.context(), info, kMargin, 8, 620, 18));

    // The drawing area is the stage minus the label strip and a margin on every other side.
    const double areaW = platform::Stage::kWidth - 2 * kMargin;
    const double areaH = platform::Stage::kHeight - kTop - kMargin;
    if (def->frames == 1) {
        stage.addChild(backdrop(stage.context(), kMargin, kTop, areaW, areaH));
        // A single frame fills the area with an 8 px inset and is enlarged at most 4 times.
        fit(*probe, kMargin + 8, kTop + 8, areaW - 16, areaH - 16, 4);
        stage.addChild(std::move(probe));
    } else {
        const int n = def->frames;
        // Up to 3 frames sit in one row, 4 to 9 use 3 columns, 10 to 24 use 5, and more use 6.
        // rows is the ceiling of n / cols, so 7 frames give 3 columns and 3 rows. Cell height is
        // capped at 1.2 times the cell width.
        const int cols = n <= 3 ? n : n <= 9 ? 3 : n <= 24 ? 5 : 6;
        const int rows = (n + cols - 1) / cols;
        const double cw = areaW / cols, ch = std::min(areaH / rows, cw * 1.2);
        for (int f = 1; f <= n; ++f) {
            // Frame f goes to column (f - 1) % cols and row (f - 1) / cols, so frame 5 with 3
            // columns lands in column 1, row 1.
            const double cx = kMargin + ((f - 1) % cols) * cw;
            const double cy = kTop + ((f - 1) / cols) * ch;
            stage.addChild(backdrop(stage.context(), cx + 2, cy + 2, cw - 4, ch - 4));
            // Each grid cell holds its own instance, stopped at its frame.
            auto clip = lib.create(name);
            (void)clip->gotoAndStop(double(f));
            // The whole symbol's bounds keep every frame at the same scale.
            const double s = std::min({(cw - 16) / b.width, (ch - 30) / b.height, 4.0});
            clip->setScaleX(s);
            clip->setScaleY(s);
            // Within a cell, 8 px are kept on each side, and vertically 24 px are kept above for
            // the frame number and 6 px below, hence cw - 16 and ch - 30.
            clip->setX(cx + (cw - b.width * s) / 2 - b.x * s);
            clip->setY(cy + 24 + (ch - 30 - b.height * s) / 2 - b.y * s);
            stage.addChild(std::move(clip));
            stage.addChild(
                label(stage.context(), std::to_string(f), cx + 6, cy + 4, 40, 14, 0xffffff));
        }
    }
    renderer.draw(stage);
    // The stage is rendered once, and the result is the success of writing NAME.png into out.
    return renderer.screenshot((out / (name + ".png")).string());
}

// Composed screens: the stage layout with a page and some filled cells.
std::u16string npi(platform::Fonts& fonts, const std::string& text) {
    // Widths are measured with the stage's fonts. The two flags passed below are those sorvan-npi
    // passes when neither --wrap nor --justify is given. A failed conversion yields an empty
    // string.
    NPI conv([&fonts](const std::u16string& t) { return fonts.measureNpi(t); });
    conv.MaxLineChar = 95;
    auto r = conv.ConvertToNPI2(platform::utf8ToUtf16(text), true, false);
    return r ? *r : std::u16string();
}

void setText(platform::DisplayObjectContainer& c, const std::string& child, const std::string& t,
             bool persian = true) {
    // A missing field is skipped without error. persian false is used for digits, times and
    // similar values, which are set unconverted.
    if (auto* tf = c.child<TextField>(child)) {
        if (persian)
            tf->setText(npi(c.context().fonts(), t));
        else
            tf->setText(t);
    }
}

MovieClip* child(platform::DisplayObjectContainer& c, const std::string& name) {
    // Callers that test the result treat null as "no such child".
    return c.child<MovieClip>(name);
}

void showLogo(MovieClip& cell, const std::string& holder, int logo) {
    if (auto* h = child(cell, holder)) {
        // The embed clip stops at frame logo + 1, so logo 0 shows frame 1. Hiding the preloader
        // lets the logo show.
        if (auto* e = child(*h, "embed_mc")) (void)e->gotoAndStop(double(logo + 1));
        if (auto* p = child(*h, "preloader_mc")) p->setVisible(false);
    }
}

std::unique_ptr<MovieClip> shell(assets::Library& lib, int page) {
    // The preloader is hidden, and the update lock, update window and photo player are moved to x
    // 1500.
    auto c = lib.create(assets::cls::Container);
    child(*c, "preloader_mc")->setVisible(false);
    child(*c, "updateLock_mc")->setX(1500);
    child(*c, "updateWin_mc")->setX(1500);
    child(*c, "photoPlayer_mc")->setX(1500);
    auto* logo = child(*c, "logo_mc");
    // Pages below 3 show logo1, and the others show logo2.
    child(*logo, "logo1_mc")->setAlpha(page < 3 ? 1 : 0);
    child(*logo, "logo2_mc")->setAlpha(page < 3 ? 0 : 1);
    if (page < 3) {
        child(*c, "lineMenu_mc")->setY(-200);
        child(*c, "back_mc")->setY(1500);
    } else {
        auto* menu = child(*c, "lineMenu_mc");
        // Pages 3 to 8 light their own tab, and any other page, such as 9, falls back to tab 3.
        // Only that tab's light is visible, and its label is tinted white.
        const int tab = page <= 8 ? page : 3;
        for (int i = 3; i <= 8; ++i) child(*menu, "lit" + std::to_string(i))->setVisible(i == tab);
        child(*menu, "page" + std::to_string(tab))->setTint({0xffffff, 1});
    }
    return c;
}

void scenes(assets::Library& lib, platform::Stage& stage, platform::Renderer& renderer,
            const std::filesystem::path& out) {
    // Each shot renders, writes the file and empties the stage for the next screen. Unlike
    // drawSymbol, the screenshot result is ignored.
    auto shoot = [&](const char* file) {
        renderer.draw(stage);
        renderer.screenshot((out / file).string());
        stage.removeAllChildren();
    };

    {  // Main menu.
        auto c = shell(lib, 2);
        child(*c, "pages_mc")->addChild(lib.create(assets::cls::MainMenu));
        stage.addChild(std::move(c));
        shoot("scene-main-menu.png");
    }
    {  // Live matches.
        auto c = shell(lib, 3);
        auto page = lib.create(assets::cls::ScoreLive);
        child(*page, "preloader_mc")->setVisible(false);
        setText(*child(*page, "extraNote_mc"), "groupName_txt", "لیگ برتر فوتبال");
        auto box = lib.create(assets::cls::ScoreLoaderBox);
        // The list box sits at (70, 287), with cells 180 apart.
        box->setX(70);
        box->setY(287);
        const char* teams[][2] = {
            {"سپاهان", "پرسپولیس"}, {"استقلال", "تراکتور"}, {"فولاد", "ملوان"}};
        const char* status[] = {"پایان بازی", "نیمه اول", "شروع نشده"};
        for (int i = 0; i < 3; ++i) {
            auto cell = lib.create(assets::cls::LiveScoreCell);
            cell->setY(i * 180);
            setText(*cell, "host_txt", teams[i][0]);
            setText(*cell, "guest_txt", teams[i][1]);
            // The scores come out 2-0, 1-1 and 0-0 over the three cells.
            setText(*cell, "hostRe_txt", std::to_string(2 - i), false);
            setText(*cell, "guestRe_txt", std::to_string(i % 2), false);
            setText(*cell, "status_txt", status[i]);
            setText(*cell, "date_txt", "۱۴۰۳/۰۸/۱۲");
            setText(*cell, "time_txt", "18:30", false);
            setText(*cell, "extraNote_txt", i == 0 ? "هفته دوازدهم" : "");
            // Host logos are 1, 6 and 11, and guest logos 3, 7 and 11.
            showLogo(*cell, "photoHost_mc", 1 + i * 5);
            showLogo(*cell, "photoGuest_mc", 3 + i * 4);
            box->addChild(std::move(cell));
        }
        child(*page, "preloaderBar_mc")->setVisible(false);
        page->addChild(std::move(box));
        child(*c, "pages_mc")->addChild(std::move(page));
        stage.addChild(std::move(c));
        shoot("scene-live-matches.png");
    }
    {  // News list.
        auto c = shell(lib, 6);
        auto page = lib.create(assets::cls::NewsList);
        child(*page, "preloader_mc")->setVisible(false);
        child(*page, "preloaderBar_mc")->setVisible(false);
        setText(*child(*page, "extraNote_mc"), "groupName_txt", "آخرین اخبار");
        auto box = lib.create(assets::cls::ScoreLoaderBox);
        box->setX(70);
        box->setY(287);
        for (int i = 0; i < 3; ++i) {
            auto cell = lib.create(assets::cls::ListNewsCell);
            cell->setY(i * 180);
            setText(*cell, "title_txt", "پیروزی ارزشمند در هفته دوازدهم");
            setText(*cell, "text_txt",
                    "سرمربی تیم پس از بازی گفت بازیکنان با تمام توان بازی کردند و نتیجه گرفتند");
            setText(*cell, "date_txt", "1403/08/12", false);
            setText(*cell, "count_txt", "1250", false);
            // Only the first cell shows its photo with the preloader hidden. The other two keep
            // their preloaders visible.
            child(*child(*cell, "newsPhoto_mc"), "preloader_mc")->setVisible(i != 0);
            box->addChild(std::move(cell));
        }
        page->addChild(std::move(box));
        child(*c, "pages_mc")->addChild(std::move(page));
        stage.addChild(std::move(c));
        shoot("scene-news.png");
    }
    {  // League table.
        auto c = shell(lib, 5);
        auto page = lib.create(assets::cls::Chart);
        child(*page, "preloader_mc")->setVisible(false);
        auto* panel = child(*page, "listLoader_mc");
        const char* clubs[] = {"پرسپولیس", "استقلال", "سپاهان", "تراکتور", "فولاد"};
        for (int i = 0; i < 5; ++i) {
            auto cell = lib.create(assets::cls::CellChart);
            // Rows are 101 apart. For the third club (i 2), sum is 24 and the columns read 12, 7,
            // 3, 2, 18, 10 and 8.
            cell->setY(i * 101);
            setText(*cell, "rank_txt", std::to_string(i + 1), false);
            setText(*cell, "name_txt", clubs[i]);
            setText(*cell, "sum_txt", std::to_string(30 - 3 * i), false);
            // The column names pair with vals by index, so both arrays must keep the same order
            // and length of 7.
            const char* cols[] = {"game_txt", "up_txt",     "eg_txt",     "down_txt",
                                  "zade_txt", "khorde_txt", "tafazol_txt"};
            const int vals[] = {12, 9 - i, 3, i, 20 - i, 8 + i, 12 - 2 * i};
            for (int k = 0; k < 7; ++k) setText(*cell, cols[k], std::to_string(vals[k]), false);
            panel->addChild(std::move(cell));
        }
        child(*c, "pages_mc")->addChild(std::move(page));
        stage.addChild(std::move(c));
        shoot("scene-league-table.png");
    }
    {  // Match details.
        // Page 9 is outside 3 to 8, so the menu lights tab 3.
        auto c = shell(lib, 9);
        auto page = lib.create(assets::cls::ScoreLiveInfo);
        child(*page, "preloader_mc")->setVisible(false);
        auto* bar = child(*page, "machInfoBox_mc");
        setText(*bar, "host_txt", "پرسپولیس");
        setText(*bar, "guest_txt", "استقلال");
        setText(*bar, "hostRe_txt", "2", false);
        setText(*bar, "guestRe_txt", "1", false);
        setText(*bar, "status_txt", "نیمه دوم");
        setText(*bar, "time_txt", "18:30", false);
        showLogo(*bar, "photoHost_mc", 2);
        showLogo(*bar, "photoGuest_mc", 4);
        auto box = lib.create(assets::cls::ScoreLoaderBoxInfo);
        box->setX(70);
        box->setY(405);
        const int icons[] = {5, 2, 6, 3};
        const char* who[] = {"علی کریمی", "مهدی طارمی", "تعویض", "کارت قرمز"};
        for (int i = 0; i < 4; ++i) {
            auto cell = lib.create(assets::cls::LiveScoreInfoCell);
            cell->setY(i * 100);
            setText(*cell, "name_txt", who[i]);
            setText(*cell, "info_txt", "گل زیبا با ضربه سر پس از ارسال از جناح راست");
            // The event minutes come out as 12, 29, 46 and 63. icons picks the icon frame of each
            // event.
            setText(*cell, "time_txt", std::to_string(12 + 17 * i), false);
            (void)child(*cell, "icons_mc")->gotoAndStop(double(icons[i]));
            box->addChild(std::move(cell));
        }
        page->addChild(std::move(box));
        child(*c, "pages_mc")->addChild(std::move(page));
        stage.addChild(std::move(c));
        shoot("scene-match-details.png");
    }
    {  // Update window over the main menu.
        auto c = shell(lib, 2);
        child(*c, "pages_mc")->addChild(lib.create(assets::cls::MainMenu));
        // Moving the lock and the window back from x 1500 brings the update window over the menu.
        child(*c, "updateLock_mc")->setX(-45.6);
        child(*c, "updateWin_mc")->setX(65.3);
        stage.addChild(std::move(c));
        shoot("scene-update.png");
    }
    {  // Start-up with the connection error.
        // This screen does not use shell(). The preloader keeps its state as created, logo1 is
        // left untouched, and the ad is hidden along with logo2.
        auto c = lib.create(assets::cls::Container);
        child(*c, "updateLock_mc")->setX(1500);
        child(*c, "updateWin_mc")->setX(1500);
        child(*c, "photoPlayer_mc")->setX(1500);
        child(*child(*c, "logo_mc"), "logo2_mc")->setAlpha(0);
        child(*c, "lineMenu_mc")->setY(-200);
        child(*c, "back_mc")->setY(1500);
        child(*c, "adver_mc")->setAlpha(0);
        setText(*c, "error_txt", "ارتباط با سرور امکان پذیر نمی باشد");
        stage.addChild(std::move(c));
        shoot("scene-login-error.png");
    }
}

}  // namespace

constexpr const char* kUsage = R"(Usage: sorvan-gallery DIR [SYMBOL...]

Draws every symbol of the asset library, or the named ones, headless and writes
one PNG per symbol into DIR (created when missing). Symbols with several frames
show as a grid of their frames. Drawing every symbol also writes a few composed
screens (scene-*.png); among named symbols, "scenes" asks for them.

Options:
  --help   show this text

Exit status: 0 done, 1 a symbol or the library failed, 2 bad arguments.
)";

int main(int argc, char** argv) {
    platform::setProgramName("sorvan-gallery");
    std::vector<std::string> args(argv + 1, argv + argc);
    // Arguments are checked in order, and the first help or unknown option decides the result. Any
    // argument starting with '-' is rejected, even in a symbol position.
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!a.empty() && a[0] == '-') {
            platform::logLine("unknown option " + a + " (see --help)");
            return 2;
        }
    }
    if (args.empty()) {
        platform::logLine("no folder given (usage: sorvan-gallery DIR [SYMBOL...]; see --help)");
        return 2;
    }
    // The third argument 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::filesystem::path out = args[0];
    std::error_code ec;
    // create_directories also succeeds when the folder already exists.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        platform::logLine("cannot create " + args[0] + ": " + ec.message());
        return 1;
    }
    platform::Context ctx;
    assets::Library lib(ctx, platform::assetsDir());
    if (!lib.ok()) {
        platform::logLine("asset library: " + lib.error());
        return 1;
    }
    std::string err;
    // Pictures that fail to preload only produce a warning, and drawing goes on.
    if (!lib.preloadPictures(&err)) platform::logLine("warning: " + err);
    platform::Stage& stage = ctx.stage();
    auto renderer = platform::Renderer::headless();
    if (!renderer) {
        platform::logLine("no renderer");
        return 1;
    }
    std::vector<std::string> names(args.begin() + 1, args.end());
    const bool all = names.empty();
    // With no names given, every catalogue name is drawn.
    if (all) names = lib.catalogue().names();
    int failed = 0;
    for (const auto& n : names) {
        // Any name beginning with "scene", "scenes" included, is not drawn as a symbol.
        if (n.rfind("scene", 0) == 0) continue;
        if (!drawSymbol(lib, stage, *renderer, n, out)) ++failed;
    }
    if (all || std::find(names.begin(), names.end(), "scenes") != names.end())
        scenes(lib, stage, *renderer, out);
    std::printf("%zu symbols drawn into %s\n", names.size() - failed, args[0].c_str());
    // Only failed symbols set exit status 1. The composed screens do not affect it.
    return failed ? 1 : 0;
}
