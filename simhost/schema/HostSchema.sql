/* Host database of the stand-in Vodovi: the tables, columns and types the
   plug-in reads and writes, as the ERP defines them on SQL Server.
   Extension tables (_EXT) start with their key only; user attributes are
   added to them by the installation (dbo.hp_ExterniTabulka). The NOT NULL
   constraints and foreign keys are the ERP's own for what the invoice export
   reads: amounts and currency of documents and items, item -> document,
   item -> stock record -> stock card, VAT summary -> document, and every
   extension row -> the row it extends (removed with it). */

/* ---- global settings, users, journal ---------------------------------- */

CREATE TABLE TabHGlob (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  Legislativa INT NOT NULL DEFAULT 0,
  DelkaPoziceKV INT NOT NULL DEFAULT 4,
  ZarovnaniPoziceKV INT NOT NULL DEFAULT 1,
  DelkaRegCislaZbozi INT NOT NULL DEFAULT 30,
  ZarovnaniRegCislaZbozi INT NOT NULL DEFAULT 0,
  ZarovnaniOperaceTechPos INT NOT NULL DEFAULT 0,
  NazevFirmy NVARCHAR(100) NULL,
  VerzeDB NVARCHAR(20) NULL
)

/* the database always holds its one settings row */
INSERT INTO TabHGlob (Legislativa, NazevFirmy, VerzeDB) VALUES (0, NULL, N'3.0.2026.0226')

CREATE TABLE TabUziv (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  LoginName NVARCHAR(128) NOT NULL UNIQUE,
  Jmeno NVARCHAR(100) NULL,
  Prijmeni NVARCHAR(100) NULL,
  Jazyk INT NOT NULL DEFAULT 1,
  Jazyk2 INT NOT NULL DEFAULT -1,
  Email NVARCHAR(255) NULL,
  DatPorizeni DATETIME NULL DEFAULT GETDATE()
)

CREATE TABLE TabUserCfg (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  LoginName NVARCHAR(128) NOT NULL UNIQUE,
  SadaIkonek INT NOT NULL DEFAULT 0
)

CREATE TABLE TabZurnal (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  Druh INT NOT NULL,
  Cislo INT NOT NULL,
  Text NVARCHAR(255) NULL,
  Autor NVARCHAR(128) NULL DEFAULT SUSER_SNAME(),
  DatPorizeni DATETIME NULL DEFAULT GETDATE()
)

CREATE TABLE TabVelikostEditOkna (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  LoginName NVARCHAR(128) NOT NULL DEFAULT SUSER_SNAME(),
  FormIdent NVARCHAR(255) NOT NULL,
  FormLeft INT NULL,
  FormTop INT NULL,
  FormWidth INT NULL,
  FormHeight INT NULL,
  Maximized BIT NOT NULL DEFAULT 0,
  CONSTRAINT UQ_TabVelikostEditOkna UNIQUE (LoginName, FormIdent)
)

/* ---- plug-ins, external actions, user attributes ----------------------- */

CREATE TABLE TabPluginInfo (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  NazevSys NVARCHAR(100) NOT NULL UNIQUE,
  VerzePluginu NVARCHAR(12) NULL,
  NazevObjektu NVARCHAR(255) NULL,
  NazevVerejny NVARCHAR(255) NULL,
  ZmenyOK BIT NOT NULL DEFAULT 0,
  DatumInstalace DATETIME NULL,
  DatumDistribTiskForm DATETIME NULL,
  DatumDistribFiltru DATETIME NULL,
  DatumDistribOpisu DATETIME NULL
)

CREATE TABLE TabExtKom (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  Typ TINYINT NOT NULL DEFAULT 3,
  IdBrowse INT NOT NULL,
  GUID BINARY(16) NOT NULL UNIQUE,
  Popis NVARCHAR(255) NOT NULL,
  UP NVARCHAR(255) NULL,
  ParamHe TINYINT NOT NULL DEFAULT 0,
  HotKey INT NOT NULL DEFAULT 0,
  Skupina NVARCHAR(30) NULL,
  NazevPodmenu NVARCHAR(255) NULL,
  PoradiVPodmenu INT NOT NULL DEFAULT 0,
  Napoveda NVARCHAR(255) NULL,
  VerejnaAkce BIT NOT NULL DEFAULT 1,
  Parametry NVARCHAR(MAX) NULL,
  DatPorizeni DATETIME NULL DEFAULT GETDATE(),
  Autor NVARCHAR(128) NULL DEFAULT SUSER_SNAME(),
  DatZmeny DATETIME NULL,
  Zmenil NVARCHAR(128) NULL
)

CREATE TABLE TabExtHlasky (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  GUID UNIQUEIDENTIFIER NOT NULL,
  Jazyk INT NOT NULL,
  Hlaska NVARCHAR(255) NULL,
  Skupina NVARCHAR(100) NULL,
  CONSTRAINT UQ_TabExtHlasky UNIQUE (GUID, Jazyk)
)

CREATE TABLE TabSkupinaExt (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  Skupina NVARCHAR(30) NOT NULL UNIQUE
)

CREATE TABLE TabObecnyPrehled (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  Cislo INT NOT NULL UNIQUE,
  NazevSys NVARCHAR(128) NOT NULL UNIQUE,
  Nazev NVARCHAR(255) NULL,
  HlavniTabulka NVARCHAR(128) NULL,
  DefiniceSQL NVARCHAR(MAX) NULL,
  Autor NVARCHAR(128) NULL DEFAULT SUSER_SNAME(),
  DatPorizeni DATETIME NULL DEFAULT GETDATE()
)

CREATE TABLE TabUzivAtr (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  NazevTabulkySys NVARCHAR(128) NOT NULL,
  NazevAtrSys NVARCHAR(128) NOT NULL,
  NazevAtrVer NVARCHAR(255) NULL,
  NazevAtrVerZkr NVARCHAR(255) NULL,
  TypAtr NVARCHAR(30) NULL,
  MaskaAtr NVARCHAR(100) NULL,
  VerejnyAtr NCHAR(1) NOT NULL DEFAULT N'A',
  SirkaSloupceAtr SMALLINT NULL,
  SumovatAtr NCHAR(1) NOT NULL DEFAULT N'N',
  TiskAtr NCHAR(1) NOT NULL DEFAULT N'N',
  PoznamkaAtr NVARCHAR(MAX) NULL,
  BublinaAtr NVARCHAR(MAX) NULL,
  DefiniceAtr NVARCHAR(MAX) NULL,
  Externi BIT NOT NULL DEFAULT 1,
  ExtEd_BrowseID INT NULL,
  ExtEd_Atr NVARCHAR(255) NULL,
  ExtEd_PrimaEditace BIT NOT NULL DEFAULT 0,
  ExtEd_Zalozka NVARCHAR(100) NULL,
  ExtEd_Poradi INT NOT NULL DEFAULT 1,
  ExtEd_Podminka NVARCHAR(MAX) NULL,
  Skupina NVARCHAR(30) NULL,
  ProcPruhAtr BIT NOT NULL DEFAULT 0,
  BarvaAtr BIT NOT NULL DEFAULT 0,
  StavAtr BIT NOT NULL DEFAULT 0,
  Kopirovat BIT NOT NULL DEFAULT 0,
  Obrazek BIT NOT NULL DEFAULT 0,
  KonverzeAtr NVARCHAR(MAX) NULL,
  HromadneZmenyAtr BIT NOT NULL DEFAULT 0,
  JeKonverzeSQLSkript BIT NOT NULL DEFAULT 0,
  GenerujVazbu BIT NOT NULL DEFAULT 0,
  VazbaTypCizi TINYINT NULL,
  VazbaNazevCizi NVARCHAR(255) NULL,
  VazbaNazevCiziSys NVARCHAR(128) NULL,
  VazbaTypMoje TINYINT NULL,
  VazbaNazevMoje NVARCHAR(255) NULL,
  VazbaNazevMojeSys NVARCHAR(128) NULL,
  DatPorizeni DATETIME NULL DEFAULT GETDATE(),
  Autor NVARCHAR(128) NULL DEFAULT SUSER_SNAME(),
  DatZmeny DATETIME NULL,
  Zmenil NVARCHAR(128) NULL,
  CONSTRAINT UQ_TabUzivAtr UNIQUE (NazevTabulkySys, NazevAtrSys)
)

/* ---- code lists --------------------------------------------------------- */

CREATE TABLE TabDPH (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  Sazba NUMERIC(5,2) NOT NULL UNIQUE,
  /* 0 zero rate, 1 standard rate, 2 reduced rate */
  DruhSazbyDPH TINYINT NOT NULL,
  Nazev NVARCHAR(60) NULL,
  PlatnostOd DATETIME NULL
)

CREATE TABLE TabKodPDP (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  Kod NVARCHAR(10) NOT NULL UNIQUE,
  Nazev NVARCHAR(255) NULL
)

CREATE TABLE TabKodMen (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  Kod NVARCHAR(3) NOT NULL UNIQUE,
  Nazev NVARCHAR(40) NULL,
  JednotkaMeny INT NOT NULL DEFAULT 1,
  HlavniMena BIT NOT NULL DEFAULT 0
)

CREATE TABLE TabKodMen_EXT (
  ID INT NOT NULL PRIMARY KEY
    CONSTRAINT FK_TabKodMen_EXT_ID REFERENCES TabKodMen (ID) ON DELETE CASCADE
)

CREATE TABLE TabMJ (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  Kod NVARCHAR(10) NOT NULL UNIQUE,
  Nazev NVARCHAR(40) NULL
)

CREATE TABLE TabMJ_EXT (
  ID INT NOT NULL PRIMARY KEY
    CONSTRAINT FK_TabMJ_EXT_ID REFERENCES TabMJ (ID) ON DELETE CASCADE
)

CREATE TABLE TabPenezniUstavy (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  KodUstavu NVARCHAR(15) NOT NULL,
  NazevUstavu NVARCHAR(100) NULL,
  SWIFTUstavu NVARCHAR(11) NULL,
  Ulice NVARCHAR(100) NULL,
  Misto NVARCHAR(100) NULL,
  IdZeme NVARCHAR(3) NULL
)

/* ---- organisations ------------------------------------------------------ */

CREATE TABLE TabCisOrg (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  /* 0 is the own company */
  CisloOrg INT NOT NULL UNIQUE,
  Nazev NVARCHAR(100) NOT NULL,
  DruhyNazev NVARCHAR(100) NULL,
  Firma NVARCHAR(255) NULL,
  Ulice NVARCHAR(100) NULL,
  OrCislo NVARCHAR(15) NULL,
  PopCislo NVARCHAR(15) NULL,
  UliceSCisly NVARCHAR(130) NULL,
  Misto NVARCHAR(100) NULL,
  PSC NVARCHAR(10) NULL,
  IdZeme NVARCHAR(3) NULL,
  ICO NVARCHAR(20) NULL,
  DIC NVARCHAR(15) NULL,
  Telefon NVARCHAR(40) NULL,
  Email NVARCHAR(255) NULL,
  UdajOZapisuDoObchRej NVARCHAR(MAX) NULL,
  Poznamka NVARCHAR(MAX) NULL,
  DatPorizeni DATETIME NULL DEFAULT GETDATE(),
  Autor NVARCHAR(128) NULL DEFAULT SUSER_SNAME(),
  /* 0 free, 1 blocked (chosen only after a question), 2 forbidden */
  Stav TINYINT NOT NULL DEFAULT 0,
  Upozorneni NVARCHAR(255) NULL
)

CREATE TABLE TabCisOrg_EXT (
  ID INT NOT NULL PRIMARY KEY
    CONSTRAINT FK_TabCisOrg_EXT_ID REFERENCES TabCisOrg (ID) ON DELETE CASCADE
)

CREATE TABLE TabBankSpojeni (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  IDOrg INT NOT NULL,
  IDUstavu INT NULL,
  NazevUctu NVARCHAR(100) NULL,
  CisloUctu NVARCHAR(40) NULL,
  IBAN NVARCHAR(42) NULL,
  IBANElektronicky NVARCHAR(34) NULL,
  Mena NVARCHAR(3) NULL,
  KonstantniSymbol NVARCHAR(10) NULL,
  VariabilniSymbol NVARCHAR(10) NULL,
  Prednastaveno BIT NOT NULL DEFAULT 0
)

/* ---- goods: stock cards, stock, bar codes, customer designations ------- */

CREATE TABLE TabKmenZbozi (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  SkupZbo NVARCHAR(3) NOT NULL,
  RegCis NVARCHAR(30) NOT NULL,
  Nazev1 NVARCHAR(100) NOT NULL,
  Nazev2 NVARCHAR(100) NULL,
  Nazev3 NVARCHAR(100) NULL,
  Nazev4 NVARCHAR(100) NULL,
  SKP NVARCHAR(50) NULL,
  MJEvidence NVARCHAR(10) NULL,
  SazbaDPHVystup NUMERIC(5,2) NULL,
  Poznamka NVARCHAR(MAX) NULL,
  DatPorizeni DATETIME NULL DEFAULT GETDATE(),
  Autor NVARCHAR(128) NULL DEFAULT SUSER_SNAME(),
  Blokovano BIT NOT NULL DEFAULT 0,
  Upozorneni NVARCHAR(255) NULL,
  /* cards of one bill of materials are variants of each other */
  IDKusovnik INT NULL,
  Montaz BIT NOT NULL DEFAULT 0,
  CONSTRAINT UQ_TabKmenZbozi UNIQUE (SkupZbo, RegCis)
)

/* code lists that lookup connectors pick from */
CREATE TABLE TabSkupinyZbozi (
  SkupZbo NVARCHAR(3) NOT NULL PRIMARY KEY,
  Nazev NVARCHAR(100) NULL
)

CREATE TABLE TabStrom (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  Cislo NVARCHAR(30) NOT NULL UNIQUE,
  Nazev NVARCHAR(100) NULL
)

/* a cost centre's state per accounting period */
CREATE TABLE TabStromDef (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  IdStrom INT NOT NULL,
  IdObdobi INT NOT NULL,
  Blokovano BIT NOT NULL DEFAULT 0,
  Zakazano BIT NOT NULL DEFAULT 0
)

CREATE TABLE TabMzdObd (
  IdObdobi INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  Mesic TINYINT NOT NULL,
  Rok SMALLINT NOT NULL
)

CREATE TABLE TabKmenZbozi_EXT (
  ID INT NOT NULL PRIMARY KEY
    CONSTRAINT FK_TabKmenZbozi_EXT_ID REFERENCES TabKmenZbozi (ID) ON DELETE CASCADE
)

CREATE TABLE TabStavSkladu (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  IDSklad NVARCHAR(30) NOT NULL,
  IDKmenZbozi INT NOT NULL CONSTRAINT FK_TabStavSkladu_IDKmenZbozi REFERENCES TabKmenZbozi (ID),
  Mnozstvi NUMERIC(19,6) NOT NULL DEFAULT 0,
  CONSTRAINT UQ_TabStavSkladu UNIQUE (IDSklad, IDKmenZbozi)
)

CREATE TABLE TabBarCodeZbo (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  IDKmenZbo INT NOT NULL,
  BarCode NVARCHAR(50) NOT NULL,
  /* NULL: a code valid for every organisation */
  CisloOrg INT NULL,
  Prednastaveno BIT NOT NULL DEFAULT 0
)

CREATE TABLE TabSoz (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  Nazev NVARCHAR(100) NOT NULL,
  Popis NVARCHAR(255) NULL
)

CREATE TABLE TabSozNa (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  IDSoz INT NOT NULL,
  IDKmenZbo INT NOT NULL,
  Nazev1 NVARCHAR(100) NULL,
  Nazev2 NVARCHAR(100) NULL,
  Nazev3 NVARCHAR(100) NULL
)

/* ---- contracts and call-offs ------------------------------------------- */

CREATE TABLE TabParKontr (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  CisloOrg INT NOT NULL,
  CisloKontraktu NVARCHAR(30) NOT NULL,
  ExtCisloKontraktu NVARCHAR(30) NULL,
  PlatnostOd DATETIME NULL,
  PlatnostDo DATETIME NULL,
  Poznamka NVARCHAR(MAX) NULL
)

CREATE TABLE TabParPolKontr (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  IDKontrakt INT NOT NULL,
  IDKmenZbo INT NOT NULL,
  RegCis NVARCHAR(30) NULL,
  ExtCisloZbozi NVARCHAR(50) NULL,
  Mnozstvi NUMERIC(19,6) NULL,
  JCbezDaniVal NUMERIC(19,6) NULL
)

CREATE TABLE TabOdvolavky (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  IDKontrakt INT NOT NULL,
  CisloOdvolavky NVARCHAR(30) NOT NULL,
  DatumOdvolavky DATETIME NULL
)

CREATE TABLE TabTermOdvolavky (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  IDOdvolavky INT NOT NULL,
  IDParPolKontr INT NULL,
  PlanDodaniOd DATETIME NULL,
  PlanDodaniDo DATETIME NULL,
  Mnozstvi NUMERIC(19,6) NULL
)

/* ---- goods documents ---------------------------------------------------- */

CREATE TABLE TabDruhDokZbo (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  RadaDokladu NVARCHAR(3) NOT NULL,
  /* 2 issue note, 4 delivery note, 13 issued invoice, 14 issued credit note */
  DruhPohybuZbo TINYINT NOT NULL,
  Nazev NVARCHAR(100) NULL,
  Mena NVARCHAR(3) NULL,
  CONSTRAINT UQ_TabDruhDokZbo UNIQUE (RadaDokladu, DruhPohybuZbo)
)

CREATE TABLE TabDruhDokZbo_EXT (
  ID INT NOT NULL PRIMARY KEY
    CONSTRAINT FK_TabDruhDokZbo_EXT_ID REFERENCES TabDruhDokZbo (ID) ON DELETE CASCADE
)

CREATE TABLE TabDokladyZbozi (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  DruhPohybuZbo TINYINT NOT NULL,
  RadaDokladu NVARCHAR(3) NOT NULL,
  PoradoveCislo INT NOT NULL,
  IDSklad NVARCHAR(30) NULL,
  ParovaciZnak NVARCHAR(20) NULL,
  CisloOrg INT NULL,
  MistoUrceni INT NULL,
  DIC NVARCHAR(15) NULL,
  DatPorizeni DATETIME NULL DEFAULT GETDATE(),
  DatPorizeni_X AS (CAST(CAST(DatPorizeni AS DATE) AS DATETIME)),
  DatPovinnostiFa DATETIME NULL,
  DatPovinnostiFa_X AS (CAST(CAST(DatPovinnostiFa AS DATE) AS DATETIME)),
  DatRealizace DATETIME NULL,
  DatRealizace_X AS (CAST(CAST(DatRealizace AS DATE) AS DATETIME)),
  DUZP DATETIME NULL,
  DUZP_X AS (CAST(CAST(DUZP AS DATE) AS DATETIME)),
  Splatnost DATETIME NULL,
  Splatnost_X AS (CAST(CAST(Splatnost AS DATE) AS DATETIME)),
  FormaUhrady NVARCHAR(30) NULL,
  FormaDopravy NVARCHAR(30) NULL,
  KonstSymbol NVARCHAR(10) NULL,
  Mena NVARCHAR(3) NOT NULL,
  DatumKurzu DATETIME NULL,
  Kurz NUMERIC(19,6) NOT NULL DEFAULT 1.0,
  JednotkaMeny INT NOT NULL DEFAULT 1,
  SazbaDPH NUMERIC(5,2) NULL,
  SumaKc NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  SumaKcBezDPH NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  SumaVal NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  SumaValBezDPH NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CastkaZaoKc NUMERIC(20,6) NOT NULL DEFAULT 0.0,
  CastkaZaoVal NUMERIC(20,6) NOT NULL DEFAULT 0.0,
  SumaKcPoZao NUMERIC(20,6) NOT NULL DEFAULT 0.0,
  SumaValPoZao NUMERIC(20,6) NOT NULL DEFAULT 0.0,
  SumaValPoZaoDPoh NUMERIC(20,6) NOT NULL DEFAULT 0.0,
  NavaznaObjednavka NVARCHAR(30) NULL DEFAULT N'',
  /* for a credit note: the ID of the invoice it corrects */
  NavaznyDobropis INT NULL,
  NavaznyDoklad INT NULL,
  IDBankSpoj INT NULL,
  CisloZakazky NVARCHAR(15) NULL,
  PopisDodavky NVARCHAR(40) NULL,
  Poznamka NVARCHAR(MAX) NULL,
  Text1 NVARCHAR(MAX) NULL,
  Realizovano BIT NULL DEFAULT 0,
  Autor NVARCHAR(128) NULL DEFAULT SUSER_SNAME(),
  DatZmeny DATETIME NULL,
  Zmenil NVARCHAR(128) NULL,
  CONSTRAINT UQ_TabDokladyZbozi UNIQUE (DruhPohybuZbo, RadaDokladu, PoradoveCislo)
)

CREATE TABLE TabDokladyZbozi_EXT (
  ID INT NOT NULL PRIMARY KEY
    CONSTRAINT FK_TabDokladyZbozi_EXT_ID REFERENCES TabDokladyZbozi (ID) ON DELETE CASCADE
)

CREATE TABLE TabPohybyZbozi (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  IDDoklad INT NOT NULL CONSTRAINT FK_TabPohybyZbozi_IDDoklad REFERENCES TabDokladyZbozi (ID),
  DruhPohybuZbo TINYINT NULL,
  Poradi INT NULL,
  IDZboSklad INT NOT NULL CONSTRAINT FK_TabPohybyZbozi_IDZboSklad REFERENCES TabStavSkladu (ID),
  /* the item this one was made from (a delivery-note or invoice item) */
  IDOldPolozka INT NULL,
  SkupZbo NVARCHAR(3) NULL,
  RegCis NVARCHAR(30) NULL,
  Nazev1 NVARCHAR(100) NULL,
  Nazev2 NVARCHAR(100) NULL,
  Nazev3 NVARCHAR(100) NULL,
  SKP NVARCHAR(50) NULL,
  NazevSozNa1 NVARCHAR(100) NULL,
  NazevSozNa2 NVARCHAR(100) NULL,
  NazevSozNa3 NVARCHAR(100) NULL,
  Popis4 NVARCHAR(100) NULL,
  CisloZakazky NVARCHAR(15) NULL,
  MJ NVARCHAR(10) NULL,
  Mnozstvi NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  Mena NVARCHAR(3) NULL,
  Kurz NUMERIC(19,6) NOT NULL DEFAULT 1.0,
  JednotkaMeny INT NOT NULL DEFAULT 1,
  SazbaDPH NUMERIC(5,2) NULL,
  IDKodPDP INT NULL,
  /* discount in percent */
  Sleva NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  JCbezDaniKc NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  JCbezDaniVal NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  JCbezDaniValPoS NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  JCsDPHVal NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CCbezDaniKc NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CCbezDaniKcPoS NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CCbezDaniVal NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CCbezDaniValPoS NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CCsDPHKcPoS NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CCsDPHValPoS NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  /* production link: 7 or 8 = IDPrikaz names a contract item */
  TypVyrobnihoDokladu TINYINT NULL,
  IDPrikaz INT NULL,
  Poznamka NVARCHAR(MAX) NULL,
  DatPorizeni DATETIME NULL DEFAULT GETDATE(),
  DatPorizeni_X AS (CAST(CAST(DatPorizeni AS DATE) AS DATETIME)),
  Autor NVARCHAR(128) NULL DEFAULT SUSER_SNAME()
)

CREATE TABLE TabPohybyZbozi_EXT (
  ID INT NOT NULL PRIMARY KEY
    CONSTRAINT FK_TabPohybyZbozi_EXT_ID REFERENCES TabPohybyZbozi (ID) ON DELETE CASCADE
)

CREATE TABLE TabOZTxtPol (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  IDDoklad INT NOT NULL CONSTRAINT FK_TabOZTxtPol_IDDoklad REFERENCES TabDokladyZbozi (ID),
  Poradi INT NULL,
  IDOldPolozka INT NULL,
  Popis NVARCHAR(255) NULL,
  Poznamka NVARCHAR(MAX) NULL,
  MJ NVARCHAR(10) NULL,
  Mnozstvi NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  SazbaDPH NUMERIC(5,2) NULL,
  IDKodPDP INT NULL,
  Sleva NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  JCbezDaniKc NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  JCbezDaniVal NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  JCbezDaniValPoS NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  JCsDPHVal NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CCbezDaniKc NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CCbezDaniKcPoS NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CCbezDaniVal NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CCbezDaniValPoS NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CCsDPHKcPoS NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CCsDPHValPoS NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  DatPorizeni DATETIME NULL DEFAULT GETDATE(),
  Autor NVARCHAR(128) NULL DEFAULT SUSER_SNAME()
)

/* one row per VAT rate of a document (SazbaDPH NULL: items without VAT);
   Val columns in the document currency, the others in CZK */
CREATE TABLE TabOZSumaceCen (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  IDDoklad INT NOT NULL CONSTRAINT FK_TabOZSumaceCen_IDDoklad REFERENCES TabDokladyZbozi (ID),
  Poradi INT NOT NULL,
  SazbaDPH NUMERIC(5,2) NULL,
  CbezDPHOZ NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CDPHOZ NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CsDPHOZ NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CbezDPHValOZ NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CDPHValOZ NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CsDPHValOZ NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CbezDPHSKPoSVal NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  CastkaDPHPoSValOZ NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  SlevaProcentni NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  SlevaCastkaBezDPH NUMERIC(19,6) NOT NULL DEFAULT 0.0,
  SlevaCastkaSDPHVal NUMERIC(19,6) NOT NULL DEFAULT 0.0
)

/* ---- indexes on the foreign keys the export and the installation follow,
   as the ERP's database has them (without them every per-document lookup
   scans whole tables) --------------------------------------------------- */

CREATE INDEX IX_TabDokladyZbozi_CisloOrg ON TabDokladyZbozi (CisloOrg)
CREATE INDEX IX_TabDokladyZbozi_NavaznyDobropis ON TabDokladyZbozi (NavaznyDobropis)
CREATE INDEX IX_TabDokladyZbozi_NavaznyDoklad ON TabDokladyZbozi (NavaznyDoklad)
CREATE INDEX IX_TabPohybyZbozi_IDDoklad ON TabPohybyZbozi (IDDoklad)
CREATE INDEX IX_TabPohybyZbozi_IDOldPolozka ON TabPohybyZbozi (IDOldPolozka)
CREATE INDEX IX_TabPohybyZbozi_IDZboSklad ON TabPohybyZbozi (IDZboSklad)
CREATE INDEX IX_TabOZTxtPol_IDDoklad ON TabOZTxtPol (IDDoklad)
CREATE INDEX IX_TabOZTxtPol_IDOldPolozka ON TabOZTxtPol (IDOldPolozka)
/* a document's VAT summaries in their order: the first of a VAT kind is read without sorting */
CREATE INDEX IX_TabOZSumaceCen_IDDoklad_Poradi ON TabOZSumaceCen (IDDoklad, Poradi)
CREATE INDEX IX_TabStavSkladu_IDKmenZbozi ON TabStavSkladu (IDKmenZbozi)
CREATE INDEX IX_TabBarCodeZbo_IDKmenZbo ON TabBarCodeZbo (IDKmenZbo)
CREATE INDEX IX_TabSozNa_IDKmenZbo ON TabSozNa (IDKmenZbo)
CREATE INDEX IX_TabSozNa_IDSoz ON TabSozNa (IDSoz)
CREATE INDEX IX_TabBankSpojeni_IDOrg ON TabBankSpojeni (IDOrg)
CREATE INDEX IX_TabParKontr_CisloOrg ON TabParKontr (CisloOrg)
CREATE INDEX IX_TabParPolKontr_IDKontrakt ON TabParPolKontr (IDKontrakt)
CREATE INDEX IX_TabParPolKontr_IDKmenZbo ON TabParPolKontr (IDKmenZbo)
CREATE INDEX IX_TabOdvolavky_IDKontrakt ON TabOdvolavky (IDKontrakt)
CREATE INDEX IX_TabTermOdvolavky_IDOdvolavky ON TabTermOdvolavky (IDOdvolavky)
CREATE INDEX IX_TabTermOdvolavky_IDParPolKontr ON TabTermOdvolavky (IDParPolKontr)
