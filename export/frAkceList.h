// Result list of a long-running action (the export run's log): entries of one or
// more rows with a state icon, per-state counters, progress, interruption and
// saving as fixed-width text. UI-free model; windows and consoles observe it.
#pragma once

#include <exception>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "host/Variant.h"

class TAkceList;

// What a view of the list is told; every call comes on the caller's thread.
class TAkceListView {
 public:
  virtual ~TAkceListView() = default;
  virtual void Created(const TAkceList&) {}
  // Rows [firstRow, firstRow + count) were appended as one entry.
  virtual void RowsAdded(const TAkceList&, int /*firstRow*/, int /*count*/) {}
  // Rows [firstRow, firstRow + count) were deleted (a running entry being replaced).
  virtual void RowsRemoved(const TAkceList&, int /*firstRow*/, int /*count*/) {}
  virtual void ProgressChanged(const TAkceList&) {}
  virtual void CaptionChanged(const TAkceList&) {}
  // The run is over (setModalAndKill): the list may be saved and closed.
  virtual void Finished(const TAkceList&) {}
  // Waits until the user closes the finished list; returns at once when nobody can.
  virtual void WaitForClose(TAkceList&) {}
  virtual void Closed(const TAkceList&) {}
  // Lets the user interface breathe during a run.
  virtual void ProcessMessages() {}
  // Instead of ProcessMessages while the list is hidden: the view may still show
  // the run's counters and progress and take the click that shows the list again,
  // at a rate of its own that costs the run little.
  virtual void KeepShowingRun(const TAkceList&) {}
  // The interrupt question; true = interrupt.
  virtual bool ConfirmInterrupt(const TAkceList&) { return false; }
};

// Makes the view of a new list; the default makes the console view.
using TAkceListViewFactory = std::unique_ptr<TAkceListView> (*)();
void SetAkceListViewFactory(TAkceListViewFactory factory);  // nullptr restores the default

// An error that SQL Server reported with its error number.
class ESqlServerError : public std::runtime_error {
 public:
  ESqlServerError(int number, const std::string& message) : std::runtime_error(message), Number(number) {}
  int Number;
};

struct TAkceSloupec {
  std::string Caption;
  int Width = 0;
  int Tag = 2;  // 0 visible column, 2 hidden data column
  bool visible() const { return Tag == 0; }
};

struct TAkceRadek {
  int Stav = -1;                    // icon state of this row; -1 on continuation rows
  std::vector<std::string> Texty;  // one text per column
};

// One state and its text in a saved list.
struct TPopisStavu {
  int Stav;
  std::string Popis;
};

class TAkceList {
 public:
  static constexpr int StNic = -1, StOk = 0, StWarning = 1, StError = 2, StRuning = 3;

  // CreateAkce: caption, columns ("Doklad", 100, "Popis", 500: a text starts a
  // column, a following integer makes it visible with that width), progress range
  // and the caller's interrupt flag (may be null; it is set to false).
  TAkceList(const std::string& ACaption, const std::vector<Variant>& sloupce, int min, int max, bool* stop_,
            std::unique_ptr<TAkceListView> view = nullptr);
  ~TAkceList();
  TAkceList(const TAkceList&) = delete;
  TAkceList& operator=(const TAkceList&) = delete;
  static std::unique_ptr<TAkceList> CreateAkce(const std::string& ACaption, const std::vector<Variant>& sloupce,
                                               int min, int max, bool* stop_);

  int FStNic() const { return StNic; }

  void AddRadek(int Stav, const std::vector<std::string>& dataS);
  void EditLastRadek(int Stav, const std::vector<int>& sloupce, const std::vector<std::string>& dataS);
  void Progres(int p);
  void ProgresPlus();
  void Prerusit(int aSloupecForMessageStop, const std::string& aMsg);
  // The interrupt button: asks the view and interrupts on yes; closes a finished list.
  void ButtonOKClick();

  std::string GetDataLastRadek(int sloupec) const;
  int GetStavLastRadek() const;
  bool IsRuning() const;
  bool IsRuningOrWarning() const;
  bool IsOKOrWarning() const;
  int GetStatistiku(int stav) const;
  int GetTypChyby(const std::exception& E) const;

  // Finishes the run; waits for the user unless GoWhenAllOK and no warning or
  // error was listed; frees the list and clears the reference.
  static void setModalAndKill(std::unique_ptr<TAkceList>& AkceList, bool GoWhenAllOK);
  // Frees the list at once.
  static void Kill(std::unique_ptr<TAkceList>& AkceList);

  // The saved text: lines without line ends (see SaveListView); empty when no
  // visible column exists. aWhereImageIndex empty = every row.
  std::vector<std::string> ListViewLines(const std::vector<int>& aWhereImageIndex,
                                         const std::vector<TPopisStavu>& aPopisImage) const;
  // Writes those lines to a file in Windows-1250, each ended by CR LF.
  void SaveListView(const std::string& fileName, const std::vector<int>& aWhereImageIndex,
                    const std::vector<TPopisStavu>& aPopisImage) const;
  // The four save commands.
  void Ulozit(const std::string& fileName) const;                  // every entry
  void UlozitBezchybnePolozky(const std::string& fileName) const;  // OK entries
  void UlozitChybyUpozorneni(const std::string& fileName) const;   // error and warning entries
  void UlozitChyby(const std::string& fileName) const;             // error entries
  static std::vector<TPopisStavu> PopisStavu();                    // OK "OK", warning "Wr", error "Err"

  // Reading the list (for views and tests).
  const std::string& Caption() const { return caption_; }
  const std::vector<TAkceSloupec>& Sloupce() const { return sloupce_; }
  const std::vector<TAkceRadek>& Radky() const { return radky_; }
  const std::vector<int>& ListViewLast() const { return last_; }
  int ProgresMin() const { return min_; }
  int ProgresMax() const { return max_; }
  int ProgresPosition() const { return position_; }
  bool Paused() const { return paused_; }
  bool Finished() const { return finished_; }
  bool WantClose() const { return wantClose_; }
  bool HasInterruptFlag() const { return stop_ != nullptr; }
  std::string ButtonOKCaption() const { return buttonCaption_; }
  bool ButtonOKEnabled() const { return buttonEnabled_; }
  // Close request from the window: refused while the run goes on.
  bool FormCloseQuery() const { return wantClose_; }
  // Hiding the list makes long runs faster (no message processing per entry;
  // the view only keeps the run's counters and progress showing).
  void SetListHidden(bool hidden) { hidden_ = hidden; }
  bool ListHidden() const { return hidden_; }
  TAkceListView* View() const { return view_.get(); }

 private:
  void processMessages();
  int entryState(int row) const;  // state of the entry the row belongs to
  // Tells the host that started the run the list's counters (once).
  void reportOutcome();

  std::string caption_;
  std::vector<TAkceSloupec> sloupce_;
  std::vector<TAkceRadek> radky_;
  std::vector<int> last_;
  int counters_[3] = {0, 0, 0};
  int min_ = 0, max_ = 100, position_ = 0;
  bool* stop_ = nullptr;
  bool wantClose_ = false;
  bool finished_ = false;
  bool paused_ = false;
  bool hidden_ = false;
  bool buttonEnabled_ = false;
  bool outcomeReported_ = false;
  std::string buttonCaption_;
  std::unique_ptr<TAkceListView> view_;
};
