// The base of frames placed on the record editor's pages: the editor finds
// them, tells them when it opens and closes its data, and asks them to
// validate before the row is saved or dropped.
#pragma once

#include <QFrame>

class TfrmPlgEditor;

class TFramePLG : public QFrame {
 public:
  explicit TFramePLG(QWidget* parent = nullptr);

  bool ReadOnly() const { return GetReadOnly(); }
  void SetReadOnly(bool r);
  // The frame itself never takes the focus; the value is kept for descendants.
  bool TabStop() const { return FTabStop; }
  // Enables or disables the frame, then tells the descendant.
  void SetEnabled(bool e);

  virtual bool GetReadOnly() const { return FReadOnly; }
  virtual void SetTabStop(bool t) { FTabStop = t; }
  virtual void OnCreateEditForm() {}
  virtual void OnDestroyEditForm() {}
  // Acts once in the frame's life: the read-only and enabled hooks run and the
  // tab stop is applied again.
  virtual void OpenAllQueries();
  virtual void CloseAllQueries() {}
  virtual bool Validace() { return true; }
  virtual bool ValidaceCancel() { return true; }
  virtual void ZmenaReadOnly() {}
  virtual void ZmenaEnabled() {}
  // Fits the frame to its contents; a frame stretched to the right or bottom
  // edge with children stretched the same way then stops following them.
  virtual void CheckAutoSize();

  // The editor holding the frame (set by the editor).
  TfrmPlgEditor* EditForm = nullptr;
  // Stretched with its parent to the right / bottom edge; a child stretched so
  // carries the dynamic property "KotvaVpravo" or "KotvaDole".
  bool KotvaVpravo = false;
  bool KotvaDole = false;
  // The frame follows its contents' size.
  bool AutoSize = true;

 protected:
  bool FByloOpenAllQueries = false;
  bool FReadOnly = false;
  bool FTabStop = true;
};
