// The format choice before the export: storing format 0 (as NULL) or 8 on the buyer.
#include "export/pfrVyberFormatuPredExportem.h"

#include "framework/plgHeadless.h"

namespace {

TVyberFormatuDialog& Dialog() {
  static TVyberFormatuDialog dialog;
  return dialog;
}

}  // namespace

// Headless: one press of a button from the scripted answer; a failed "Ok" cancels.
void VyberFormatuBezOkna(TfrmVyberFormatu& form) {
  auto answer = plgHeadlessAnswer("format");
  if (!answer) plgHeadlessDefaultTaken("format", "--answer format=0 nebo --answer format=8");
  if (answer && (*answer == "0" || *answer == "8")) {
    form.rgVyberItemIndex = *answer == "8" ? 1 : 0;
    form.Button2Click();
  }
  if (form.ModalResult == TfrmVyberFormatu::mrNone) form.Button1Click();
}

void SetVyberFormatuDialog(TVyberFormatuDialog dialog) { Dialog() = std::move(dialog); }

bool TfrmVyberFormatu::go(std::int32_t aIDDoklad, const ::Vodovi& aVodovi) {
  TfrmVyberFormatu form(aVodovi);
  form.FIDDoklad = aIDDoklad;
  if (Dialog())
    Dialog()(form);
  else
    VyberFormatuBezOkna(form);
  return form.ModalResult == mrOk;
}

void TfrmVyberFormatu::Button1Click() { ModalResult = mrCancel; }

std::string TfrmVyberFormatu::VyberBatch(std::int32_t idDoklad, bool fiktivni) {
  return "DECLARE @IDOrganizace INT = (SELECT co.ID FROM TabDokladyZbozi dz inner join TabCisOrg co on "
         "co.CisloOrg=dz.CisloOrg WHERE dz.ID=" +
         std::to_string(idDoklad) + " ) \r" +
         "IF @IDOrganizace IS NULL RaisError(N'Nenalezena organizace dokladu',16,1)\r" +
         "IF NOT EXISTS(SELECT * FROM TabCIsOrg_EXT where id = @IDOrganizace) INSERT INTO TabCisOrg_EXT(ID) SELECT "
         "@IDOrganizace \r" +
         "UPDATE TabCisOrg_EXT SET _formatExportInvoice = " + (fiktivni ? "8" : "NULL") +
         " WHERE ID = @IDOrganizace";
}

void TfrmVyberFormatu::Button2Click() {
  if (Vodovi.CurrentRecordKey().isNull()) {
    Vodovi.ShowError("Nenalezen doklad! Je puštěno nad dokladem?");
    return;
  }
  try {
    Vodovi.RunSQL(VyberBatch(FIDDoklad, rgVyberItemIndex != 0));
  } catch (const std::exception& e) {
    Vodovi.ShowError(e.what());
    return;
  }
  ModalResult = mrOk;
}
