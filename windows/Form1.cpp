#include "windows/Form1.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dbt.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <utility>

#include "actions/CsvExport.h"
#include "engine/ProgressText.h"
#include "engine/RunTexts.h"
#include "platform/MountTable.h"
#include "platform/windows/WideText.h"
#include "windows/MessageBoxes.h"
#include "windows/NumberField.h"

namespace quarrow::winwindow {

namespace {

constexpr wchar_t kWindowClass[] = L"TForm1";
constexpr UINT kRunNews = WM_APP + 1;
constexpr UINT kDrivesRead = WM_APP + 2;
constexpr int kClientWidth = 1153;
constexpr int kClientHeight = 739;
// The smallest client area that shows every control whole: the list button's right edge with the
// design's left margin again, and a result area with room for a few lines.
constexpr int kLeastClientWidth = 495 + 370 + 27;
constexpr int kLeastClientHeight = 152 + 100 + kClientHeight - 152 - 553;
// The result area keeps its design distance to all four edges.
constexpr int kListLeft = 34;
constexpr int kListTop = 152;
constexpr int kListRight = kClientWidth - 34 - 1079;
constexpr int kListBottom = kClientHeight - 152 - 553;
constexpr int kNoticeHeight = 21;
// How far the drive selector's list drops down.
constexpr int kDropDownHeight = 300;
// While the walk goes on, the list shows the largest files found so far, refreshed from a copy of
// at most this many.
constexpr size_t kLiveRows = 10'000;
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kFirstRefresh = 400;  // milliseconds
constexpr UINT kRefreshInterval = 1'000;

// Control identifiers; 1 and 2 are the dialog keys' IDOK and IDCANCEL.
enum : int {
  kStopBtn = 100,
  kListBtn,
  kNbrEdt,
  kNbrUpDown,
  kDriveComboBox1,
  kListView1,
  kStaticText1,
  kButton1,
  kLabel1,
  kLabel2,
  kLabel3,
  kTimeLbl,
};

// The save dialog's filter: pairs of a description and a pattern, each ended by a null character.
constexpr wchar_t kCsvFilter[] = L"CSV (*.csv)\0*.csv\0All files (*.*)\0*.*\0";

std::wstring Wide(std::string_view text) {
  return WideFromUtf8(text);
}

std::wstring WindowText(HWND window) {
  // The extra character is room for the terminating null. GetWindowTextW returns the length
  // without it, so the resize below leaves the text alone, or an empty string for an empty window.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

HFONT MakeFont(int pixels, const wchar_t* face, BYTE pitchAndFamily, bool underline = false) {
  // A negative height asks for the height of the characters; a positive one would be taken as the
  // whole cell, including the leading, and give smaller letters.
  return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, pitchAndFamily,
                     face);
}

void SetFont(HWND control, HFONT font) {
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void Place(HWND control, const RECT& place) {
  SetWindowPos(control, nullptr, place.left, place.top, place.right - place.left,
               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The relative luminance of a colour (0 black to 1 white), near enough to judge contrast.
double Luminance(COLORREF colour) {
  return (0.2126 * GetRValue(colour) + 0.7152 * GetGValue(colour) + 0.0722 * GetBValue(colour)) /
         255;
}

// The system's hyperlink colour, or the design's blue where a colour scheme gives one that does
// not read on the button face (Wine's light scheme draws it in pale grey).
COLORREF LinkColour() {
  const COLORREF link = GetSysColor(COLOR_HOTLIGHT);
  const double face = Luminance(GetSysColor(COLOR_BTNFACE));
  // Contrast is the ratio of the two luminances, each raised by 0.05 so that black does not divide
  // by zero. A link of grey 192 on a face of grey 240 gives 0.991 / 0.803, about 1.2, which is
  // below 4.5, so the blue is used; that blue reaches about 9.2 on the same face.
  const double lighter = std::max(face, Luminance(link)) + 0.05;
  const double darker = std::min(face, Luminance(link)) + 0.05;
  return lighter / darker >= 4.5 ? link : RGB(0, 0, 204);
}

// Clearing the handle makes a second call harmless, and a font that was not made is passed over.
void ReleaseFont(HFONT& font) {
  if (font != nullptr) {
    DeleteObject(font);
    font = nullptr;
  }
}

}  // namespace

TForm1::TForm1(HINSTANCE instance, std::string folder)
    : FInstance(instance), FFolder(std::move(folder)), FLocale(ReadLocaleSettings()) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = &TForm1::WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.hIconSm = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);

  const std::wstring title = Wide("Quarrow   V" QUARROW_VERSION);
  // The returned handle is not needed: WindowProc stores it in FHandle at WM_NCCREATE, because the
  // controls are made while this call is still running. If creation fails after that, WM_NCDESTROY
  // clears FHandle again, so the check below covers both cases. The last argument is how
  // WindowProc finds this object.
  CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, title.c_str(),
                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
  if (FHandle == nullptr) {
    throw std::runtime_error("The window could not be opened");
  }
}

TForm1::~TForm1() {
  if (FHandle != nullptr) {
    DestroyWindow(FHandle);
  }
  FRunHost.reset();
  for (HFONT* font : {&FArial16, &FArial15, &FLinkFont, &FListFont}) {
    ReleaseFont(*font);
  }
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The object's pointer travels in the creation parameters and is kept in the window's user data
  // from here on. Messages sent earlier, such as the first WM_GETMINMAXINFO, find no pointer and
  // get the default handling.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->FHandle = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // This is the last message a window receives. Cutting the link both ways keeps the destructor
  // from destroying the window a second time.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->FHandle = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  LRESULT result = 0;
  // Stays false when Handle throws, so the message still gets a defined answer below.
  bool handled = false;
  self->Guarded([&] {
    result = self->Handle(message, wParam, lParam);
    handled = true;
  });
  if (!handled) {
    // A window whose controls could not all be made is not made at all.
    return message == WM_CREATE ? -1 : DefWindowProcW(window, message, wParam, lParam);
  }
  return result;
}

template <typename F>
void TForm1::Guarded(F handler) {
  try {
    handler();
  } catch (const std::exception& failure) {
    ErrorBox(FHandle, Wide(FailureText(failure)) + L".");
  }
}

LRESULT TForm1::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      FormCreate();
      return 0;
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (ListView1 != nullptr && ListView1->Notify(*reinterpret_cast<NMHDR*>(lParam), result)) {
        return result;
      }
      return DefWindowProcW(FHandle, message, wParam, lParam);
    }
    case WM_TIMER:
      if (wParam == kRefreshTimer) {
        SetTimer(FHandle, kRefreshTimer, kRefreshInterval, nullptr);
        RefreshList();
      }
      return 0;
    case DM_GETDEFID: {
      // Enter presses the button that has the focus; elsewhere it runs.
      const HWND focus = GetFocus();
      const int id = (focus == StopBtn || focus == ListBtn || focus == Button1)
                         ? GetDlgCtrlID(focus)
                         : kListBtn;
      return MAKELRESULT(id, DC_HASDEFID);
    }
    case kRunNews:
      TakeRunNews();
      return 0;
    case kDrivesRead:
      if (auto drives = FDriveReader->Take()) {
        FillDrives(std::move(*drives), RootPath());
      }
      return 0;
    case WM_SIZE:
      PlaceAnchored();
      return 0;
    case WM_GETMINMAXINFO: {
      RECT least{0, 0, FScale.Px(kLeastClientWidth), FScale.Px(kLeastClientHeight)};
      AdjustWindowRectExForDpi(&least, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT, FScale.Dpi);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = {least.right - least.left, least.bottom - least.top};
      return 0;
    }
    case WM_DPICHANGED:
      DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CTLCOLORSTATIC: {
      const auto dc = reinterpret_cast<HDC>(wParam);
      const bool link = reinterpret_cast<HWND>(lParam) == StaticText1 && FNoticeIsLink;
      SetTextColor(dc, link ? LinkColour() : GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == StaticText1 && FNoticeIsLink) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      if (FBusy && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
      }
      return DefWindowProcW(FHandle, message, wParam, lParam);
    case WM_DEVICECHANGE:
      if (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) {
        // The letters at once, each with what was known of it; the rest once read.
        std::vector<TDriveItem> drives = DriveLetterItems();
        for (TDriveItem& drive : drives) {
          const auto known = std::find_if(FDrives.begin(), FDrives.end(), [&](const TDriveItem& d) {
            return d.RootPath == drive.RootPath;
          });
          if (known != FDrives.end()) {
            drive = *known;
          }
        }
        FillDrives(std::move(drives), RootPath());
        FDriveReader->Read();
      }
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        FLastFocus = GetFocus();
      } else if (FLastFocus != nullptr && IsWindow(FLastFocus)) {
        SetFocus(FLastFocus);
        return 0;
      }
      return DefWindowProcW(FHandle, message, wParam, lParam);
    case WM_CLOSE:
      // The walk stops; the program ends with the window, leaving behind a run that does not
      // end in time (see TRunHost).
      FRunHost->Stop();
      DestroyWindow(FHandle);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(FHandle, message, wParam, lParam);
  }
}

void TForm1::Command(int id, int code) {
  switch (id) {
    case IDOK:
    case kListBtn:
      // Enter can arrive here as IDOK without a click on the button, so its disabled state during
      // a run has to be checked explicitly.
      if (IsWindowEnabled(ListBtn)) {
        ListBtnClick();
      }
      return;
    case IDCANCEL:
      // Escape arrives as IDCANCEL. Between runs it does nothing; in particular it does not close
      // the window.
      if (Running()) {
        StopBtnClick();
      }
      return;
    case kStopBtn:
      StopBtnClick();
      return;
    case kButton1:
      Button1Click();
      return;
    case kTimeLbl:
      if (code == STN_CLICKED) {
        TimeLblClick();
      }
      return;
    case kStaticText1:
      if (code == STN_CLICKED && FNoticeIsLink) {
        TimeLblClick();
      }
      return;
    default:
      return;
  }
}

// Looks at a message before it is dispatched; true means it has been dealt with and must not be
// dispatched again.
bool TForm1::TakesMessage(MSG& message) {
  if (FHandle == nullptr) {
    return false;
  }
  // Alt has to be up because AltGr is reported as Ctrl and Alt together, and would otherwise save
  // while a character is being typed. This path does not pass through WindowProc, hence its own
  // Guarded.
  if (message.message == WM_KEYDOWN && message.wParam == 'S' && (GetKeyState(VK_CONTROL) < 0) &&
      GetKeyState(VK_MENU) >= 0 && (message.hwnd == FHandle || IsChild(FHandle, message.hwnd))) {
    Guarded([this] { Button1Click(); });
    return true;
  }
  // Alt+F4 closes the window from any control, also one that takes F4 for itself.
  if (message.message == WM_SYSKEYDOWN && message.wParam == VK_F4 &&
      (message.hwnd == FHandle || IsChild(FHandle, message.hwnd))) {
    PostMessageW(FHandle, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  }
  // Gives this ordinary window a dialog's keyboard handling: Tab moves the focus, Enter and Escape
  // become commands.
  return IsDialogMessageW(FHandle, &message) != 0;
}

void TForm1::FormCreate() {
  FScale.Dpi = GetDpiForWindow(FHandle);
  MakeFonts();
  CreateControls();
  ApplyFonts();
  FRunHost = std::make_unique<TRunHost>(
      FLocale, [window = FHandle] { return PostMessageW(window, kRunNews, 0, 0) != 0; });
  FLineActions = std::make_unique<TLineActions>(
      *ListView1, FLocale,
      TReportSource{.List = [this] { return Running() ? nullptr : &FRunHost->State().FileList; },
                    .Notice = [this](const std::wstring& text) { SetNotice(text, false); }});
  FDriveReader = std::make_unique<TDriveReader>(
      FHandle, kDrivesRead, [folder = FFolder] { return ReadDriveItemsWith(folder); });
  FillDrives(DriveLetterItems(), FFolder.empty() ? CurrentDriveRootPath() : FFolder);
  FDriveReader->Read();
  ShowNotice();
  PlaceControls();
  FirstPlacement();
  SetFocus(ListBtn);
}

void TForm1::CreateControls() {
  const auto make = [this](DWORD exStyle, const wchar_t* kind, const wchar_t* text, DWORD style,
                           int id) {
    return CreateWindowExW(exStyle, kind, text, WS_CHILD | style, 0, 0, 0, 0, FHandle,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), FInstance, nullptr);
  };
  // Made in the tab order: the dialog keys move through the controls in the order they were made.
  StopBtn = make(0, WC_BUTTONW, L"Stop", WS_TABSTOP | BS_PUSHBUTTON, kStopBtn);
  ListBtn = make(0, WC_BUTTONW, L"List largest files on selected drive",
                 WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, kListBtn);
  NbrEdt =
      make(WS_EX_CLIENTEDGE, WC_EDITW, L"100", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, kNbrEdt);
  NbrUpDown = make(0, UPDOWN_CLASSW, nullptr,
                   WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                   kNbrUpDown);
  SendMessageW(NbrUpDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(NbrEdt), 0);
  // Any whole number: no bounds of its own.
  SendMessageW(NbrUpDown, UDM_SETRANGE32, static_cast<WPARAM>(INT_MIN), INT_MAX);
  SendMessageW(NbrUpDown, UDM_SETPOS32, 0, 100);
  // Made at its dropped height: a combo box made 0 high and sized afterwards drops down 0 high.
  const RECT drives = FScale.Rect(27, 51, 280, 23 + kDropDownHeight);
  DriveComboBox1 = CreateWindowExW(
      0, WC_COMBOBOXEXW, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST,
      drives.left, drives.top, drives.right - drives.left, drives.bottom - drives.top, FHandle,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDriveComboBox1)), FInstance, nullptr);
  // The shell's image list, asked for without touching a drive.
  SHFILEINFOW icons{};
  const auto systemImages =
      SHGetFileInfoW(L"C:\\", FILE_ATTRIBUTE_DIRECTORY, &icons, sizeof icons,
                     SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
  SendMessageW(DriveComboBox1, CBEM_SETIMAGELIST, 0, static_cast<LPARAM>(systemImages));
  // The actions reach the window through Guarded: a failure ends in the error box.
  ListView1 = std::make_unique<TResultList>(
      FHandle, kListView1, FInstance, FLocale,
      TResultListActions{
          .Activate = [this](size_t row) { Guarded([&] { ListView1DblClick(row); }); },
          .Recycle =
              [this] {
                Guarded([&] {
                  if (const int row = FLineActions->ActedRow();
                      row >= 0 && ListView1->SelectedRows().size() == 1) {
                    FLineActions->MoveToRecycleBin(static_cast<size_t>(row));
                  }
                });
              },
          .Menu = [this](POINT place) { Guarded([&] { FLineActions->ShowMenu(place); }); },
          .FileCount =
              [this] {
                return Running() ? FRunHost->State().FileCount.load() : FLastRun.FileCount;
              }});
  if (ListView1->Handle() == nullptr) {
    throw std::runtime_error("The result list could not be made");
  }
  StaticText1 =
      make(0, WC_STATICW, L"", WS_VISIBLE | SS_CENTER | SS_NOTIFY | SS_ENDELLIPSIS, kStaticText1);
  Button1 = make(0, WC_BUTTONW, L"Save CSV file list  for Excel",
                 WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kButton1);
  Label1 =
      make(0, WC_STATICW, L"Number to list", WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, kLabel1);
  Label2 =
      make(0, WC_STATICW, L"Select Drive", WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, kLabel2);
  Label3 = make(0, WC_STATICW, L"Double-click a file to open the containing folder",
                WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, kLabel3);
  TimeLbl = make(0, WC_STATICW, L"Run time: ",
                 WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY, kTimeLbl);
}

void TForm1::MakeFonts() {
  HFONT arial16 = MakeFont(FScale.Px(16), L"Arial", DEFAULT_PITCH | FF_SWISS);
  HFONT arial15 = MakeFont(FScale.Px(15), L"Arial", DEFAULT_PITCH | FF_SWISS);
  HFONT link = MakeFont(FScale.Px(15), L"Arial", DEFAULT_PITCH | FF_SWISS, true);
  HFONT list = MakeFont(FScale.Px(14), L"Arial", DEFAULT_PITCH | FF_SWISS);
  std::swap(arial16, FArial16);
  std::swap(arial15, FArial15);
  std::swap(link, FLinkFont);
  std::swap(list, FListFont);
  if (StopBtn != nullptr) {
    ApplyFonts();
  }
  for (HFONT* old : {&arial16, &arial15, &link, &list}) {
    ReleaseFont(*old);
  }
}

void TForm1::ApplyFonts() {
  for (HWND control : {StopBtn, ListBtn, Label1, NbrEdt, Label2, TimeLbl, Button1}) {
    SetFont(control, FArial16);
  }
  SetFont(DriveComboBox1, FArial15);
  SetFont(Label3, FArial15);
  SetFont(ListView1->Handle(), FListFont);
  SetFont(StaticText1, FNoticeIsLink ? FLinkFont : FArial15);
}

void TForm1::SizeLabel(HWND label) {
  const std::wstring text = WindowText(label);
  HDC dc = GetDC(label);
  // A new device context starts with the system font, so the label's own font has to be selected
  // for a true measure, and the former one put back before the context is released.
  const auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
  const HGDIOBJ old = SelectObject(dc, font);
  RECT extent{};
  // DT_CALCRECT draws nothing; it only widens and heightens the empty rectangle to fit the text.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  SetWindowPos(label, nullptr, 0, 0, extent.right, extent.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(label, nullptr, TRUE);
}

void TForm1::PlaceControls() {
  if (StopBtn == nullptr) {
    return;
  }
  Place(StopBtn, FScale.Rect(495, 51, 84, 28));
  Place(ListBtn, FScale.Rect(495, 15, 370, 28));
  Place(Label1, FScale.Rect(387, 15, 95, 18));
  // Wide enough for seven digits in its font, the design's 64 at least, and left of the list
  // button; the up-down control takes its room from the edit's right end again.
  const int numberWidth = std::clamp(NumberFieldWidth(NbrEdt, NbrUpDown, FScale.Dpi), FScale.Px(64),
                                     FScale.Px(495 - 387 - 4));
  Place(NbrEdt, {FScale.Px(387), FScale.Px(42), FScale.Px(387) + numberWidth, FScale.Px(42 + 28)});
  SendMessageW(NbrUpDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(NbrEdt), 0);
  Place(DriveComboBox1, FScale.Rect(27, 51, 280, 23 + kDropDownHeight));
  Place(Label2, FScale.Rect(27, 27, 85, 18));
  Place(Label3, FScale.Rect(18, 108, 252, 17));
  Place(TimeLbl, FScale.Rect(567, 108, 69, 18));
  Place(Button1, FScale.Rect(612, 54, 253, 28));
  // Labels size themselves to their text.
  for (HWND label : {Label1, Label2, Label3, TimeLbl}) {
    SizeLabel(label);
  }
  PlaceAnchored();
  // Controls that drew their text before their place and font were set draw it again.
  RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TForm1::PlaceAnchored() {
  if (ListView1 == nullptr) {
    return;
  }
  RECT client{};
  GetClientRect(FHandle, &client);
  Place(ListView1->Handle(),
        {FScale.Px(kListLeft), FScale.Px(kListTop), client.right - FScale.Px(kListRight),
         client.bottom - FScale.Px(kListBottom)});
  ListView1->PlaceColumns(FScale);
  Place(StaticText1, {0, client.bottom - FScale.Px(kNoticeHeight), client.right, client.bottom});
}

void TForm1::FirstPlacement() {
  // The design's client area at this density, the frame around it, centred in the work area of
  // the window's screen, and no larger than that.
  RECT frame{0, 0, FScale.Px(kClientWidth), FScale.Px(kClientHeight)};
  const DWORD style = static_cast<DWORD>(GetWindowLongW(FHandle, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(FHandle, GWL_EXSTYLE));
  AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, FScale.Dpi);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(FHandle, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& room = monitor.rcWork;
  const int width = std::min<int>(frame.right - frame.left, room.right - room.left);
  const int height = std::min<int>(frame.bottom - frame.top, room.bottom - room.top);
  // The work area's own origin is added because it need not be 0, 0: the taskbar may lie at the
  // left or top, and a second screen has other coordinates.
  SetWindowPos(FHandle, nullptr, room.left + (room.right - room.left - width) / 2,
               room.top + (room.bottom - room.top - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::DpiChanged(UINT dpi, const RECT& suggested) {
  // The new density is stored first, because the fonts, the least window size and the layout read
  // it, and resizing the window below already sends messages that use it.
  FScale.Dpi = dpi;
  MakeFonts();
  SetWindowPos(FHandle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // WM_SIZE moves only the anchored controls; the others need this call to take their places at
  // the new scale.
  PlaceControls();
}

void TForm1::FillDrives(std::vector<TDriveItem> drives, const std::string& selectRoot) {
  if (!FFolder.empty() && std::none_of(drives.begin(), drives.end(), [this](const TDriveItem& d) {
        return d.RootPath == FFolder;
      })) {
    drives.insert(drives.begin(), FolderItem(FFolder, false));
  }
  FDrives = std::move(drives);
  SendMessageW(DriveComboBox1, CB_RESETCONTENT, 0, 0);
  int selected = -1;
  for (size_t i = 0; i < FDrives.size(); ++i) {
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | (FDrives[i].Icon >= 0 ? CBEIF_IMAGE | CBEIF_SELECTEDIMAGE : 0);
    item.iItem = static_cast<INT_PTR>(i);
    item.pszText = FDrives[i].Text.data();
    item.iImage = FDrives[i].Icon;
    item.iSelectedImage = FDrives[i].Icon;
    SendMessageW(DriveComboBox1, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (FDrives[i].RootPath == selectRoot) {
      selected = static_cast<int>(i);
    }
  }
  // A drive that went away leaves nothing selected, rather than another drive.
  SendMessageW(DriveComboBox1, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

std::string TForm1::RootPath() const {
  const auto selected = SendMessageW(DriveComboBox1, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives -1 when nothing is selected, which makes the root path empty.
  if (selected < 0 || static_cast<size_t>(selected) >= FDrives.size()) {
    return {};
  }
  return FDrives[static_cast<size_t>(selected)].RootPath;
}

int32_t TForm1::NumberValue() const {
  return NumberFieldValue(WindowText(NbrEdt));
}

void TForm1::ListBtnClick() {
  if (Running()) {
    return;
  }
  const bool focused = GetFocus() == ListBtn;
  FLastRun = {};
  TRunRequest request{.RootPath = RootPath(), .MaxFiles = NumberValue(), .Options = {}};
  ListView1->Clear();
  SetBusy(true);
  ShowWindow(StopBtn, SW_SHOW);
  EnableWindow(ListBtn, FALSE);
  // Disabled, the button cannot keep the focus: Stop takes it, so Enter and Space stop.
  if (focused) {
    SetFocus(StopBtn);
  }
  try {
    FRunHost->Start(std::move(request));
    SetTimer(FHandle, kRefreshTimer, kFirstRefresh, nullptr);
  } catch (...) {
    // No thread for the run: the error box tells, and the button is there for another try.
    SetBusy(false);
    ShowWindow(StopBtn, SW_HIDE);
    EnableWindow(ListBtn, TRUE);
    SetFocus(ListBtn);
    throw;
  }
}

void TForm1::TakeRunNews() {
  const TRunNews news = FRunHost->TakeNews();
  if (news.Progress && !news.Result) {
    SetNotice(Wide(ProgressText(*news.Progress, FLocale)), false);
  }
  if (news.Result) {
    // The run has ended: its list is the run state's own, in order, and changes no more.
    KillTimer(FHandle, kRefreshTimer);
    ListView1->ShowListOf(FRunHost->State().FileList);
    SetWindowTextW(TimeLbl, Wide(news.Result->RunTime).c_str());
    SizeLabel(TimeLbl);
    FLastRun = *news.Result;
  }
  if (news.Ended) {
    // Also after a failure part-way, the window returns to its state between runs.
    KillTimer(FHandle, kRefreshTimer);
    SetBusy(false);
    const bool stopFocused = GetFocus() == StopBtn;
    EnableWindow(ListBtn, TRUE);
    ShowWindow(StopBtn, SW_HIDE);
    if (stopFocused || GetFocus() == nullptr) {
      SetFocus(ListBtn);
    }
    ShowNotice();
    if (!news.Failure.empty()) {
      ErrorBox(FHandle, Wide(news.Failure) + L".");
    }
  }
}

void TForm1::StopBtnClick() {
  FRunHost->Stop();
}

void TForm1::TimeLblClick() {
  const std::wstring page = Wide(QUARROW_HOME_PAGE);
  ShellExecuteW(FHandle, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TForm1::Button1Click() {
  // The same name every time: the dialog offers the one chosen before.
  std::wstring name = FSaveName;
  name.resize(32768);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = FHandle;
  dialog.lpstrFilter = kCsvFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrDefExt = L"csv";
  // The program's current folder stays as it is; an existing file is replaced without a question.
  dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&dialog)) {
    return;
  }
  FSaveName = name.c_str();
  if (const int error = SaveCsvFile(*FRunHost->State().Snapshot(), Utf8FromWide(FSaveName));
      error != 0) {
    ErrorBox(FHandle, Wide(SaveErrorText(error)) + L".");
  }
}

void TForm1::ListView1DblClick(size_t row) {
  FLineActions->ShowInExplorer(row);
}

void TForm1::RefreshList() {
  if (Running()) {
    ListView1->Show(FRunHost->State().Largest(kLiveRows));
  }
}

// Windows asks for a cursor only when the mouse moves, so a resting pointer is changed here at
// once, but only over this window; elsewhere it belongs to others.
void TForm1::SetBusy(bool busy) {
  FBusy = busy;
  POINT at{};
  GetCursorPos(&at);
  if (WindowFromPoint(at) == FHandle || IsChild(FHandle, WindowFromPoint(at))) {
    SetCursor(LoadCursorW(nullptr, busy ? IDC_APPSTARTING : IDC_ARROW));
  }
}

void TForm1::SetNotice(const std::wstring& text, bool link) {
  // The font is changed only when the notice switches between plain text and link, not for each
  // progress text. FNoticeIsLink also decides the notice's colour, cursor and answer to a click.
  if (link != FNoticeIsLink) {
    FNoticeIsLink = link;
    SetFont(StaticText1, link ? FLinkFont : FArial15);
  }
  SetWindowTextW(StaticText1, text.c_str());
  InvalidateRect(StaticText1, nullptr, TRUE);
}

void TForm1::ShowNotice() {
  if (const std::string notice = NoticeText(FLastRun, FLocale); !notice.empty()) {
    SetNotice(Wide(notice), false);
    return;
  }
  SetNotice(Wide("Quarrow " QUARROW_VERSION " \xE2\x80\x93 lists the largest files on a drive, "
                 "largest first"),
            true);
}

}  // namespace quarrow::winwindow
