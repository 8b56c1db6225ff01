# R's RODBC on the driver through unixODBC, as an R program uses it: sqlSave
# with parameters, values back as R types, sqlTables and sqlColumns, long
# text and ten thousand rows in rowsets.
# Run with the driver's private data source QvDemo (scripts/with-demo-dsn).
suppressMessages(library(RODBC))

failures <- 0
check <- function(ok, what, got = NULL) {
  if (!isTRUE(ok)) {
    failures <<- failures + 1
    cat("FAIL:", what, if (!is.null(got)) paste(": got", paste(format(got), collapse = " ")), "\n")
  }
}
# One part of the test; an R error or warning fails it.
part <- function(name, body) {
  outcome <- tryCatch({ body(); "ok" },
                      error = function(e) conditionMessage(e),
                      warning = function(w) conditionMessage(w))
  if (identical(outcome, "ok")) cat("ok:", name, "\n")
  else { failures <<- failures + 1; cat("FAIL:", name, ":", outcome, "\n") }
}

# Rowsets of 1000 rows (SQL_ATTR_ROW_ARRAY_SIZE) instead of RODBC's 100.
ch <- odbcConnect("QvDemo", rows_at_time = 1000)
check(inherits(ch, "RODBC"), "connects")
# R writes a time's fraction only when asked to; RODBC sends times as R writes them.
options(digits.secs = 3)

part("type listing", function() {
  types <- sqlTypeInfo(ch)
  check(all(c(4, 8, 12, 91, 93) %in% types$DATA_TYPE), "types listed", types$DATA_TYPE)
  check(identical(sqlTypeInfo(ch, "timestamp")$TYPE_NAME[1], "TIMESTAMP"), "one type")
  # RODBC asks for "date" with ODBC 2's code 9.
  dates <- sqlTypeInfo(ch, "date")
  check(identical(dates$TYPE_NAME, "DATE") && identical(dates$DATA_TYPE, 91L), "dates",
        dates[, 1:2])
})

invisible(sqlQuery(ch, paste("create table r_values (id integer primary key, amount decimal(12, 2),",
                   "ratio double, note varchar(200), noted date, stamp timestamp(3))")))
values <- data.frame(
  id = 1:4,
  amount = c(1234.56, -0.05, 99999.99, NA),
  ratio = c(0.125, 1e300, -2.5e-300, NA),
  note = c("plain ASCII", "Grüße, Ελλάδα, 日本語", "clef \U0001D11E, smile \U0001F600", NA),
  noted = as.Date(c("2024-02-29", "1999-12-31", "2000-01-01", NA)),
  stamp = as.POSIXct(c("2024-02-29 13:45:30.125", "1999-12-31 23:59:59.5",
                       "2000-01-01 00:00:00", NA), tz = "UTC"),
  stringsAsFactors = FALSE)

part("sqlSave with parameters, a decimal column among them", function() {
  sqlSave(ch, values, "r_values", append = TRUE, rownames = FALSE, fast = TRUE)
})

part("values read back", function() {
  got <- sqlQuery(ch, "select id, amount, ratio, note from r_values order by id",
                  stringsAsFactors = FALSE)
  check(identical(got$id, values$id), "integers", got$id)
  # Decimals are doubles.
  check(identical(got$amount, values$amount), "decimals", got$amount)
  check(identical(got$ratio, values$ratio), "doubles", got$ratio)
  check(identical(got$note, values$note), "text", got$note)
  # unixODBC hands a narrow program's statement to the driver as UCS-2, which
  # has no room for characters beyond the BMP: those go as parameters only.
  found <- sqlQuery(ch, paste0("select id from r_values where note = '", values$note[2], "'"))
  check(identical(found$id, 2L), "text in a statement finds its row", found$id)
})

part("dates as Date and POSIXct", function() {
  got <- sqlQuery(ch, "select noted, stamp from r_values order by id")
  check(inherits(got$noted, "Date") && identical(got$noted, values$noted), "dates", got$noted)
  check(inherits(got$stamp, "POSIXct"), "timestamps are POSIXct", class(got$stamp))
  check(isTRUE(all.equal(as.numeric(got$stamp), as.numeric(values$stamp))), "timestamps",
        format(got$stamp, "%Y-%m-%d %H:%M:%OS3"))
})

part("catalog", function() {
  tables <- sqlTables(ch, tableName = "r_values")
  check(identical(as.character(tables$TABLE_NAME), "r_values"), "sqlTables", tables$TABLE_NAME)
  columns <- sqlColumns(ch, "r_values")
  check(identical(as.character(columns$COLUMN_NAME), names(values)), "sqlColumns names",
        columns$COLUMN_NAME)
  # Decimals travel as doubles.
  check(identical(as.integer(columns$DATA_TYPE), c(4L, 8L, 8L, 12L, 91L, 93L)), "sqlColumns types",
        columns$DATA_TYPE)
  keys <- sqlPrimaryKeys(ch, "r_values")
  check(identical(as.character(keys$COLUMN_NAME), "id"), "sqlPrimaryKeys", keys$COLUMN_NAME)
})

part("missing table", function() {
  check(identical(sqlQuery(ch, "select * from r_nosuch", errors = FALSE), -1L), "fails")
  check(startsWith(odbcGetErrMsg(ch)[1], "42S02"), "with 42S02", odbcGetErrMsg(ch))
})

part("long text", function() {
  # RODBC binds a text column with its size in bytes, terminator included,
  # and a text parameter likewise: the text stays shorter than the column.
  text <- strrep("abcdefghij", 999)
  sqlQuery(ch, "create table r_long (id integer, body varchar(10000))")
  sqlSave(ch, data.frame(id = 1L, body = text, stringsAsFactors = FALSE), "r_long",
          append = TRUE, rownames = FALSE)
  got <- sqlQuery(ch, "select body from r_long", stringsAsFactors = FALSE)
  check(identical(got$body, text), "whole", nchar(got$body))
  sqlQuery(ch, "drop table r_long")
})

part("ten thousand rows in rowsets", function() {
  odbcQuery(ch, "select \"X\", 'row ' || \"X\" from system_range(1, 10000)")
  count <- 0
  total <- 0
  repeat {
    batch <- sqlGetResults(ch, max = 2500, stringsAsFactors = FALSE)
    if (!is.data.frame(batch) || nrow(batch) == 0) break
    count <- count + nrow(batch)
    total <- total + sum(batch[[1]])
    last <- batch[[2]][nrow(batch)]
  }
  check(count == 10000, "every row", count)
  check(total == 10000 * 10001 / 2, "every value", total)
  check(identical(last, "row 10000"), "in order", last)
})

part("each statement commits", function() {
  # Switching autocommit off answers 01S02 and autocommit stays on.
  check(odbcSetAutoCommit(ch, FALSE) == 1, "switching autocommit off answers with info")
  sqlQuery(ch, "create table r_commits (id integer)")
  sqlQuery(ch, "insert into r_commits values (1)")
  check(odbcEndTran(ch, commit = FALSE) == 0, "rollback answers success")
  # A count is a bigint, which arrives as a double.
  check(identical(sqlQuery(ch, "select count(*) from r_commits")[[1]], 1), "and undoes nothing")
})

invisible(sqlQuery(ch, "drop table r_values"))
close(ch)
cat(if (failures) paste(failures, "failed") else "all passed", "\n")
quit(status = if (failures) 1 else 0)
