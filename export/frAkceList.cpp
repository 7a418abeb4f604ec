// The result list model: entries, counters, progress, interruption, saving.
#include "export/frAkceList.h"

#include <algorithm>

#include "export/PomFunk.h"
#include "export/PomFunkPlg.h"
#include "export/frAkceListConsole.h"
#include "framework/plgCilSouboru.h"
#include "framework/plgHeadless.h"

namespace {

TAkceListViewFactory& ViewFactory() {
  static TAkceListViewFactory factory = nullptr;
  return factory;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  lines.push_back(cur);
  return lines;
}

bool IsBlank(const std::string& s) { return TrimText(s).empty(); }

}  // namespace

void SetAkceListViewFactory(TAkceListViewFactory factory) { ViewFactory() = factory; }

TAkceList::TAkceList(const std::string& ACaption, const std::vector<Variant>& sloupce, int min, int max,
                     bool* stop_, std::unique_ptr<TAkceListView> view)
    : caption_(ACaption), min_(min), max_(max), position_(min), stop_(stop_), view_(std::move(view)) {
  if (!view_) view_ = ViewFactory() ? ViewFactory()() : MakeAkceListConsoleView();
  if (stop_) *stop_ = false;
  buttonCaption_ = stop_ ? "Přerušit" : "OK";
  buttonEnabled_ = stop_ != nullptr;
  for (const Variant& v : sloupce) {
    if (v.kind() == Variant::Kind::Text) {
      sloupce_.push_back(TAkceSloupec{v.asText(), 0, 2});
    } else if (v.kind() == Variant::Kind::Int && !sloupce_.empty()) {
      sloupce_.back().Width = static_cast<int>(v.asInt());
      sloupce_.back().Tag = 0;
    }
  }
  if (view_) view_->Created(*this);
}

TAkceList::~TAkceList() = default;

std::unique_ptr<TAkceList> TAkceList::CreateAkce(const std::string& ACaption, const std::vector<Variant>& sloupce,
                                                 int min, int max, bool* stop_) {
  return std::make_unique<TAkceList>(ACaption, sloupce, min, max, stop_);
}

void TAkceList::processMessages() {
  if (!view_) return;
  if (hidden_)
    view_->KeepShowingRun(*this);
  else
    view_->ProcessMessages();
}

void TAkceList::AddRadek(int Stav, const std::vector<std::string>& dataS) {
  size_t n = std::min(sloupce_.size(), dataS.size());
  std::vector<std::vector<std::string>> lines(sloupce_.size());
  int rows = 0;
  for (size_t c = 0; c < n; ++c) {
    std::string text = dataS[c];
    if (!sloupce_[c].visible()) text = ReplaceLineBreaks(text, " | ");
    lines[c] = sloupce_[c].visible() ? SplitLines(text) : std::vector<std::string>{text};
    for (int j = static_cast<int>(lines[c].size()) - 1; j >= 0; --j)
      if (!IsBlank(lines[c][j])) {
        rows = std::max(rows, j + 1);
        break;
      }
  }
  int first = static_cast<int>(radky_.size());
  last_.clear();
  for (int j = 0; j < rows; ++j) {
    TAkceRadek r;
    r.Stav = j == 0 ? Stav : StNic;
    r.Texty.resize(sloupce_.size());
    for (size_t c = 0; c < n; ++c) {
      if (!sloupce_[c].visible())
        r.Texty[c] = lines[c].front();
      else if (j < static_cast<int>(lines[c].size()))
        r.Texty[c] = lines[c][j];
    }
    radky_.push_back(std::move(r));
    last_.push_back(first + j);
  }
  if (Stav >= StOk && Stav <= StError) ++counters_[Stav];
  if (view_ && rows > 0) view_->RowsAdded(*this, first, rows);
  processMessages();
}

void TAkceList::EditLastRadek(int Stav, const std::vector<int>& sloupce, const std::vector<std::string>& dataS) {
  if (last_.empty()) return;
  bool running = IsRuning();
  std::vector<std::string> texts(sloupce_.size());
  for (size_t c = 0; c < sloupce_.size(); ++c) {
    auto it = std::find(sloupce.begin(), sloupce.end(), static_cast<int>(c));
    size_t r = static_cast<size_t>(it - sloupce.begin());
    if (it != sloupce.end() && r < dataS.size()) {
      texts[c] = dataS[r];
    } else if (it == sloupce.end() && !running) {
      texts[c].clear();
    } else if (!sloupce_[c].visible()) {
      texts[c] = radky_[last_.front()].Texty[c];
    } else {
      std::string joined;
      for (size_t k = 0; k < last_.size(); ++k) {
        if (k) joined += "\r\n";
        joined += radky_[last_[k]].Texty[c];
      }
      texts[c] = joined;
    }
  }
  if (running) {
    int first = last_.front(), count = static_cast<int>(last_.size());
    radky_.erase(radky_.begin() + first, radky_.begin() + first + count);
    last_.clear();
    if (view_) view_->RowsRemoved(*this, first, count);
  }
  AddRadek(Stav, texts);
}

void TAkceList::Progres(int p) {
  p = std::clamp(p, min_, std::max(min_, max_));
  position_ = p;
  if (view_) view_->ProgressChanged(*this);
  processMessages();
}

void TAkceList::ProgresPlus() { Progres(position_ + 1); }

void TAkceList::Prerusit(int aSloupecForMessageStop, const std::string& aMsg) {
  std::string msg = aMsg == "_" ? std::string("Přerušeno uživatelem") : aMsg;
  if (stop_) *stop_ = true;
  paused_ = true;
  if (view_) view_->ProgressChanged(*this);
  if (msg.empty()) return;
  caption_ += "  " + msg;
  if (view_) view_->CaptionChanged(*this);
  if (aSloupecForMessageStop >= 0) EditLastRadek(GetStavLastRadek(), {aSloupecForMessageStop}, {"Přerušeno uživatelem"});
}

void TAkceList::ButtonOKClick() {
  if (finished_) return;  // a finished list is closed by its view
  if (stop_ && !*stop_ && view_ && view_->ConfirmInterrupt(*this)) Prerusit(-1, "_");
}

std::string TAkceList::GetDataLastRadek(int sloupec) const {
  std::string out;
  if (sloupec < 0 || sloupec >= static_cast<int>(sloupce_.size())) return out;
  bool first = true;
  for (int r : last_) {
    const std::string& t = radky_[r].Texty[sloupec];
    if (IsBlank(t)) continue;
    if (!first) out += '\r';
    out += t;
    first = false;
  }
  return out;
}

int TAkceList::GetStavLastRadek() const { return last_.empty() ? StNic : radky_[last_.front()].Stav; }

bool TAkceList::IsRuning() const {
  if (last_.empty()) return false;
  int s = GetStavLastRadek();
  return s == StNic || s == StRuning;
}

bool TAkceList::IsRuningOrWarning() const {
  if (last_.empty()) return false;
  int s = GetStavLastRadek();
  return s == StNic || s == StRuning || s == StWarning;
}

bool TAkceList::IsOKOrWarning() const {
  if (last_.empty()) return false;
  int s = GetStavLastRadek();
  return s == StOk || s == StWarning;
}

int TAkceList::GetStatistiku(int stav) const { return stav >= StOk && stav <= StError ? counters_[stav] : 0; }

int TAkceList::GetTypChyby(const std::exception& E) const {
  if (const auto* sql = dynamic_cast<const ESqlServerError*>(&E)) {
    if (sql->Number >= 99992 && sql->Number <= 99995) return StOk;
    if (sql->Number >= 99996 && sql->Number <= 99997) return StWarning;
  }
  return StError;
}

void TAkceList::reportOutcome() {
  if (outcomeReported_) return;
  outcomeReported_ = true;
  plgReportOutcome("OK " + std::to_string(counters_[StOk]) + "  WARN " + std::to_string(counters_[StWarning]) +
                   "  ERR " + std::to_string(counters_[StError]));
}

void TAkceList::setModalAndKill(std::unique_ptr<TAkceList>& AkceList, bool GoWhenAllOK) {
  if (!AkceList) return;
  TAkceList& a = *AkceList;
  a.reportOutcome();
  a.wantClose_ = true;
  a.finished_ = true;
  a.buttonCaption_ = "OK";
  a.buttonEnabled_ = true;
  if (a.view_) a.view_->Finished(a);
  if (!(GoWhenAllOK && a.counters_[StWarning] == 0 && a.counters_[StError] == 0)) {
    a.hidden_ = false;
    if (a.view_) a.view_->WaitForClose(a);
  }
  if (a.view_) a.view_->Closed(a);
  AkceList.reset();
}

void TAkceList::Kill(std::unique_ptr<TAkceList>& AkceList) {
  if (!AkceList) return;
  AkceList->reportOutcome();
  AkceList->processMessages();
  AkceList->wantClose_ = true;
  if (AkceList->view_) AkceList->view_->Closed(*AkceList);
  AkceList.reset();
}

int TAkceList::entryState(int row) const {
  for (int r = row; r >= 0; --r)
    if (radky_[r].Stav != StNic) return radky_[r].Stav;
  return StNic;
}

std::vector<std::string> TAkceList::ListViewLines(const std::vector<int>& aWhereImageIndex,
                                                  const std::vector<TPopisStavu>& aPopisImage) const {
  std::vector<int> cols;
  for (size_t c = 0; c < sloupce_.size(); ++c)
    if (sloupce_[c].Width > 0) cols.push_back(static_cast<int>(c));
  if (cols.empty()) return {};
  std::vector<std::vector<std::string>> table;
  std::vector<std::string> header{" "};
  for (int c : cols) header.push_back(sloupce_[c].Caption);
  table.push_back(header);
  for (size_t r = 0; r < radky_.size(); ++r) {
    int state = entryState(static_cast<int>(r));
    if (!aWhereImageIndex.empty() &&
        std::find(aWhereImageIndex.begin(), aWhereImageIndex.end(), state) == aWhereImageIndex.end())
      continue;
    std::string stateText = " ";
    for (const auto& p : aPopisImage)
      if (p.Stav == radky_[r].Stav && radky_[r].Stav != StNic) stateText = p.Popis;
    std::vector<std::string> line{stateText};
    for (int c : cols) line.push_back(radky_[r].Texty[c]);
    table.push_back(line);
  }
  std::vector<int> widths(cols.size() + 1, 0);
  for (const auto& line : table)
    for (size_t k = 0; k < line.size(); ++k) widths[k] = std::max(widths[k], TextLength(line[k]));
  std::vector<std::string> out;
  for (const auto& line : table) {
    std::string s;
    for (size_t k = 0; k < line.size(); ++k) s += PadRight(line[k], widths[k] + 2);
    out.push_back(s);
  }
  return out;
}

void TAkceList::SaveListView(const std::string& fileName, const std::vector<int>& aWhereImageIndex,
                             const std::vector<TPopisStavu>& aPopisImage) const {
  std::vector<std::string> lines = ListViewLines(aWhereImageIndex, aPopisImage);
  if (lines.empty()) return;
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  plgZapisNaCil(fileName, EncodeToCodePage(text, kDefaultExportCodePage), WriteFileReplacing);
}

std::vector<TPopisStavu> TAkceList::PopisStavu() { return {{StOk, "OK"}, {StWarning, "Wr"}, {StError, "Err"}}; }

void TAkceList::Ulozit(const std::string& fileName) const { SaveListView(fileName, {}, PopisStavu()); }
void TAkceList::UlozitBezchybnePolozky(const std::string& fileName) const {
  SaveListView(fileName, {StOk}, PopisStavu());
}
void TAkceList::UlozitChybyUpozorneni(const std::string& fileName) const {
  SaveListView(fileName, {StError, StWarning}, PopisStavu());
}
void TAkceList::UlozitChyby(const std::string& fileName) const { SaveListView(fileName, {StError}, PopisStavu()); }
