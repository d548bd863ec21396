#pragma once

// Class names of the library symbols, as the code instantiates them.
namespace tandemlark::assets::cls {

// The document class and the shell's own symbols.
inline constexpr const char* Container = "com.tandemlark.Container";
inline constexpr const char* MainMenu = "com.tandemlark.MainMenu";
inline constexpr const char* LineMenu = "com.tandemlark.LineMenu";
inline constexpr const char* About = "About";
inline constexpr const char* SorvanFarsiLogo = "SorvanFarsiLogo";
inline constexpr const char* SoftwareLogo = "SoftwareLogo";
inline constexpr const char* PhotoPlayer = "com.tandemlark.PhotoPlayer";

// Pages. ListPage is the symbol any list page may be built from: the title
// bar with its spinner, the page's spinner and its message line.
inline constexpr const char* ListPage = "com.tandemlark.ListPage";
inline constexpr const char* NewsList = "com.tandemlark.NewsList";
inline constexpr const char* NewsKernel = "com.tandemlark.NewsKernel";
inline constexpr const char* PhotoList = "com.tandemlark.PhotoList";
inline constexpr const char* SmallPhotoList = "com.tandemlark.SmallPhotoList";
inline constexpr const char* ScoreLive = "com.tandemlark.ScoreLive";
inline constexpr const char* ScoreLiveInfo = "com.tandemlark.ScoreLiveInfo";
inline constexpr const char* MatchGroups = "com.tandemlark.MatchGroups";
inline constexpr const char* FCList = "com.tandemlark.FCList";
inline constexpr const char* FCInfo = "com.tandemlark.FCInfo";
inline constexpr const char* Chart = "com.tandemlark.Chart";
inline constexpr const char* MatchTimeBar = "com.tandemlark.MatchTimeBar";

// Widgets.
inline constexpr const char* ScrollSWIPE = "com.tandemlark.ScrollSWIPE";
inline constexpr const char* ScrollMOTION = "com.tandemlark.ScrollMOTION";
inline constexpr const char* PointPage = "PointPage";
inline constexpr const char* PointBar = "PointBar";

// Cells and boxes.
inline constexpr const char* ListNewsCell = "ListNewsCell";
inline constexpr const char* ListPhotoCell = "ListPhotoCell";
inline constexpr const char* LiveScoreCell = "LiveScoreCell";
inline constexpr const char* LiveScoreInfoCell = "LiveScoreInfoCell";
inline constexpr const char* MatchGroupsCell = "MatchGroupsCell";
inline constexpr const char* FCCell = "FCCell";
inline constexpr const char* CellChart = "CellChart";
inline constexpr const char* BoxSmallPhoto = "BoxSmallPhoto";
inline constexpr const char* PhotoLargeLoader = "PhotoLargeLoader";
inline constexpr const char* ScoreLoaderBox = "ScoreLoaderBox";
inline constexpr const char* ScoreLoaderBoxInfo = "ScoreLoaderBoxInfo";

// Icon sets and the spinner.
inline constexpr const char* ListIcon48 = "SorvanFootball_fla.ListIcon48_50";
inline constexpr const char* ListIcon80 = "SorvanFootball_fla.ListIcon80_45";
inline constexpr const char* CellIcon = "SorvanFootball_fla.CellIcon_55";
inline constexpr const char* Spinner = "SorvanFootball_fla.eco_stage1_2";

}  // namespace tandemlark::assets::cls
