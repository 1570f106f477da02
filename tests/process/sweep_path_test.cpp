// polloss-sweep's path between the antennas run as a user runs it: the exact
// bytes of a small grid and a small list with the path's inputs and budget
// in each format, the usage errors of the path options, and the bad rows
// and headers of a list's path columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process/run_sweep.h"

namespace polloss_test {
namespace {

// --tec is the one range here: 0:20:20 yields the contents 0 and 20, so a grid given these options
// has two rows for each combination of its other values. The seven options stand together because
// the sweep refuses a path that has some of them and not the rest.
const std::vector<std::string> kGridPath = {
    "--freq-ghz", "12",    "--elevation", "40",       "--percent", "0.01",        "--rain-atten",
    "3",          "--tec", "0:20:20",     "--bfield", "40",        "--direction", "down"};

// Takes the list by value and appends to that copy, so a caller can pass a braced list and
// kGridPath stays unchanged for the next run.
std::vector<std::string> withGridPath(std::vector<std::string> args) {
  args.insert(args.end(), kGridPath.begin(), kGridPath.end());
  return args;
}

// A 3 dB right-hand transmitter (circular channels, tau 45) against a
// linear receiver, each tilt, each electron content: the path varies
// fastest; the receiver's XPD on circular channels is 0, the rotation's
// +inf, and only the co-polar loss moves with the (small) rotation.
TEST(SweepPath, AGridsPathColumnsToTheByte) {
  // One ratio pair, one sense, tilts 0 and 90 and contents 0 and 20 make 1 x 1 x 1 x 2 x 2 = 4
  // rows.
  Outcome o = runSweep(withGridPath(
      {"-x", "3", "-r", "linear", "-s", "same", "--xmit-tilt", "0:90:90", "-f", "csv"}));
  EXPECT_EQ(o.exitCode, 0) << o.describe();
  EXPECT_EQ(o.err, "");
  // The XPD totals can be checked by hand. As amplitudes, 26.15, 15.34 and 0 dB are 0.0493, 0.1710
  // and 1, and the rotation's inf adds 0: the sum 1.2203 gives the worst case of -1.729 dB. Adding
  // powers instead, 0.0024 + 0.0292 + 1 = 1.0317, gives the random phase figure of -0.135 dB. The
  // loss equals min_loss_db at tilt 0 and max_loss_db at tilt 90.
  EXPECT_EQ(o.out,
            "xmit_ar_db,recr_ar_db,senses,xmit_tilt_deg,recr_tilt_deg,freq_ghz,elevation_deg,"
            "percent,rain_atten_db,tec_tecu,bfield_ut,direction,min_loss_db,max_loss_db,loss_db,"
            "rotation_deg,rain_xpd_db,rain_note,xmit_xpd_db,recr_xpd_db,faraday_xpd_db,"
            "worst_case_xpd_db,random_phase_xpd_db,copolar_loss_db,note\n"
            "3,inf,same,0,0,12,40,0.01,3,0,40,down,-1.7643486,-4.764349,-1.7643486,0,"
            "26.14997403375879,,15.340212026069462,0,inf,-1.7290342603698294,"
            "-0.1353942143400241,-1.7643486,\n"
            "3,inf,same,0,0,12,40,0.01,3,20,40,down,-1.7643486,-4.764349,-1.7643486,"
            "-0.0751211331393746,26.14997403375879,,15.340212026069462,0,inf,"
            "-1.7290342603698294,-0.1353942143400241,-1.7643526,\n"
            "3,inf,same,90,0,12,40,0.01,3,0,40,down,-1.7643486,-4.764349,-4.764349,0,"
            "26.14997403375879,,15.340212026069462,0,inf,-1.7290342603698294,"
            "-0.1353942143400241,-4.764349,\n"
            "3,inf,same,90,0,12,40,0.01,3,20,40,down,-1.7643486,-4.764349,-4.764349,"
            "-0.0751211331393746,26.14997403375879,,15.340212026069462,0,inf,"
            "-1.7290342603698294,-0.1353942143400241,-4.7643414,\n");
  // The same rows for every number of threads.
  Outcome jobs = runSweep(withGridPath({"-x", "3", "-r", "linear", "-s", "same", "--xmit-tilt",
                                        "0:90:90", "-f", "csv", "--jobs", "3"}));
  // Comparing the whole text pins the order of the rows as well as their values, so threads that
  // finish out of turn must not show in the output.
  EXPECT_EQ(jobs.out, o.out);
}

// A list's path: an up-link of two linear antennas turned 99.56 degrees
// below the rain method's frequencies (rain left out), a down-link of two
// circular ones in rain; numbers shown as the doubles read, the direction
// in its own words.
const char kList[] =
    "link,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,freq_ghz,elevation_deg,percent,"
    "rain_atten_db,tec_tecu,bfield_ut,direction\n"
    "UL,linear,linear,linear,linear,1.6,30,0.01,0,300,62.83,up\n"
    "DL,1,1.5,R,L,+20,35,1e-1,4,20,-30,DOWN\n";

// The input is spelled unevenly on purpose of coverage: +20 comes out as 20, 1e-1 as 0.1, DOWN as
// down, R as RHCP. The link column, which the sweep does not compute with, moves to the end in CSV
// and JSON and to the front in the table.
TEST(SweepPath, AListsPathColumnsToTheByteInEachFormat) {
  const struct {
    // Keep -f and its value first in each case, since the failure message below prints args[1] as
    // the name of the format.
    std::vector<std::string> args;
    // Rotation goes with content times field over frequency squared: 99.56 x (20/300) x (30/62.83)
    // x (1.6/20)^2 = 0.0203 degrees, the second row's value. Its sign is positive there because a
    // negative field and the down direction cancel. Under --units percent the loss columns hold
    // the power that is left, so 0 dB reads 100 and -16.901285 dB reads 2.0411336, while the XPD
    // columns stay in dB.
    std::string out;
  } cases[] = {
      {{"-f", "csv"},
       "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,freq_ghz,elevation_deg,percent,rain_atten_db,"
       "tec_tecu,bfield_ut,direction,min_loss_db,max_loss_db,rotation_deg,rain_xpd_db,rain_note,"
       "xmit_xpd_db,recr_xpd_db,faraday_xpd_db,worst_case_xpd_db,random_phase_xpd_db,"
       "copolar_loss_db,note,link\n"
       "inf,inf,linear,linear,1.6,30,0.01,0,300,62.83,up,0,-inf,99.55956364763004,,frequency,inf,"
       "inf,-15.472565678511636,-15.472565678511636,-15.472565678511636,-15.594028,xpol_null,UL\n"
       "1,1.5,RHCP,LHCP,20,35,0.1,4,20,-30,down,-16.901285,-30.909452,0.020282705947631142,"
       "25.126328975631523,,24.806472745929796,21.296610131125885,inf,14.020482107890903,"
       "18.602188637446694,-16.901287,,DL\n"},
      {{"-f", "json", "--units", "percent"},
       "{\"rows\":[\n"
       "{\"xmit_ar_db\":null,\"recr_ar_db\":null,\"xmit_sense\":\"linear\",\"recr_sense\":"
       "\"linear\",\"freq_ghz\":1.6,\"elevation_deg\":30,\"percent\":0.01,\"rain_atten_db\":0,"
       "\"tec_tecu\":300,\"bfield_ut\":62.83,\"direction\":\"up\",\"min_loss_pct\":100,"
       "\"max_loss_pct\":0,\"rotation_deg\":99.55956364763004,\"rain_xpd_db\":null,"
       "\"rain_note\":\"frequency\",\"xmit_xpd_db\":null,\"recr_xpd_db\":null,"
       "\"faraday_xpd_db\":-15.472565678511636,\"worst_case_xpd_db\":-15.472565678511636,"
       "\"random_phase_xpd_db\":-15.472565678511636,\"copolar_loss_pct\":2.7580183,"
       "\"note\":\"xpol_null\",\"link\":\"UL\"},\n"
       "{\"xmit_ar_db\":1,\"recr_ar_db\":1.5,\"xmit_sense\":\"RHCP\",\"recr_sense\":\"LHCP\","
       "\"freq_ghz\":20,\"elevation_deg\":35,\"percent\":0.1,\"rain_atten_db\":4,\"tec_tecu\":20,"
       "\"bfield_ut\":-30,\"direction\":\"down\",\"min_loss_pct\":2.0411336,"
       "\"max_loss_pct\":0.08110633,\"rotation_deg\":0.020282705947631142,"
       "\"rain_xpd_db\":25.126328975631523,\"rain_note\":null,"
       "\"xmit_xpd_db\":24.806472745929796,\"recr_xpd_db\":21.296610131125885,"
       "\"faraday_xpd_db\":null,\"worst_case_xpd_db\":14.020482107890903,"
       "\"random_phase_xpd_db\":18.602188637446694,\"copolar_loss_pct\":2.0411334,"
       "\"note\":null,\"link\":\"DL\"}\n]}\n"},
      // With a relative tilt the transmitter is at it, the receiver at 0:
      // cos^2(30 + 99.56 degrees) on the up-link.
      {{"-f", "table", "--tilt", "30"},
       "link         Xmit AR (dB)     Recr AR (dB)  Xmit Sense  Recr Sense  Tilt (deg)   Freq (GHz)"
       "   Elev (deg)        p (%)     A_p (dB)   TEC (TECU)       B (uT)  Direction    Min Loss "
       "(dB)"
       "  Max Loss (dB)  Loss (dB)  Rotation (deg)  Rain XPD (dB)  Rain Note    Xmit XPD (dB)  Recr"
       " XPD (dB)  Faraday XPD (dB)  Worst Case XPD (dB)  Random Phase XPD (dB)  Co-polar Loss (dB)"
       "  Note\n"
       "UL                    inf              inf  linear      linear              30          1.6"
       "           30         0.01            0          300        62.83  up                    "
       "0.00"
       "           -inf      -1.25           99.56           none  frequency             +inf      "
       " "
       "    +inf            -15.47               -15.47                 -15.47               -3.92"
       "  xpol_null\n"
       "DL                      1              1.5  RHCP        LHCP                30           20"
       "           35          0.1            4           20          -30  down                "
       "-16.90"
       "         -30.91     -18.09            0.02          25.13                       24.81     "
       "     21.30              +inf                14.02                  18.60              "
       "-18.10"
       "\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"-i", "-"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The list goes in as standard input, which "-i -" selects, so the three formats are fed
    // identical bytes.
    Outcome o = runSweep(args, kList);
    EXPECT_EQ(o.exitCode, 0) << o.describe();
    EXPECT_EQ(o.out, c.out) << c.args[1];
  }
}

// A refused option ends with status 2, an empty standard output and one message. Each case breaks
// a single rule, so the expected text cannot depend on which of two faults is found first.
TEST(SweepPath, PathOptionsThatCannotBeAreUsageErrorsThatWriteNothing) {
  // Four valid path options. The cases add --freq-ghz, --tec and --direction, the three whose
  // values they vary, to complete the seven.
  const std::vector<std::string> path = {"--elevation",  "30", "--percent", "1",
                                         "--rain-atten", "0",  "--bfield",  "0"};
  // Builds a grid command with a complete path. The case of the incomplete path spells its
  // arguments out instead, because this helper would supply the options it has to leave out.
  auto grid = [&](std::vector<std::string> more) {
    std::vector<std::string> args = {"-x", "3", "-r", "3"};
    args.insert(args.end(), path.begin(), path.end());
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const struct {
    std::vector<std::string> args;
    // Standard input for the run: empty for the grids, a one-row list for the case that reads one.
    std::string input;
    // The text between the program's name and the closing hint, both of which the loop adds. For a
    // range the message quotes the offending value, not the range: -1:1:1 is reported as '-1'.
    std::string message;
  } cases[] = {
      {grid({"--freq-ghz", "0", "--tec", "0", "--direction", "up"}), "",
       "--freq-ghz '0': the frequency is above 0 GHz"},
      {grid({"--freq-ghz", "-1:1:1", "--tec", "0", "--direction", "up"}), "",
       "--freq-ghz '-1': the frequency is above 0 GHz"},
      {grid({"--freq-ghz", "1", "--tec", "-1:1:1", "--direction", "up"}), "",
       "--tec '-1': the electron content is 0 TECU or more"},
      {grid({"--freq-ghz", "1", "--tec", "1", "--direction", "sideways"}), "",
       "--direction 'sideways': expected up or down"},
      {grid({"--freq-ghz", "abc", "--tec", "1", "--direction", "up"}), "",
       "--freq-ghz 'abc': the value is not a plain decimal number"},
      {{"-x", "3", "-r", "3", "--freq-ghz", "1", "--tec", "1", "--bfield", "0"},
       "",
       "a path needs all seven of its options: given --freq-ghz, --tec, --bfield, missing "
       "--elevation, --percent, --rain-atten, --direction (--rain-atten 0 is a clear sky, --tec 0 "
       "no rotation)"},
      {grid({"--freq-ghz", "1", "--tec", "0:2:1", "--direction", "up", "--svg", "c.svg"}), "",
       "--svg: a chart does not draw the path: give one value of each path option"},
      {{"-i", "-", "--tec", "3"},
       "3,3,R,R\n",
       "--input cannot be combined with --tec (a list gives the path in its freq_ghz, "
       "elevation_deg, percent, rain_atten_db, tec_tecu, bfield_ut and direction columns)"},
  };
  for (const auto& c : cases) {
    Outcome o = runSweep(c.args, c.input);
    // Status 2 marks a command that cannot be run as given; faults in the content of a list give
    // status 1, as the next test expects.
    EXPECT_EQ(o.exitCode, 2) << o.describe();
    EXPECT_EQ(o.out, "");
    // Equality on the whole of standard error also rules out a second message or a warning beside
    // the expected one.
    EXPECT_EQ(o.err, "polloss-sweep: " + c.message + " (try 'polloss-sweep --help')\n");
  }
}

// Follows one list through a strict and a lenient run, then turns to the header: a path with
// columns left out, and one whose columns go by other names.
TEST(SweepPath, BadPathFieldsAreBadRowsAndAHalfPathIsABadHeader) {
  const std::string head =
      "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,freq_ghz,elevation_deg,percent,"
      "rain_atten_db,tec_tecu,bfield_ut,direction\n";
  const std::string list = head +
                           "3,3,R,R,0,30,1,0,0,0,up\n"
                           "3,3,R,R,1,30,1,0,-5,0,up\n"
                           "3,3,R,R,1,30,1,0,5,0,left\n"
                           "3,3,R,R,1,abc,1,0,5,0,up\n"
                           "3,3,R,R,1,30,1,1e999,5,0,up\n"
                           "3,3,R,R,1,30,1,0,5,0,up\n";
  // Without --keep-going a single bad record holds back the whole output, yet reading goes on to
  // the end so that all five problems are reported in one run.
  Outcome strict = runSweep({"-i", "-"}, list);
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_EQ(strict.out, "");
  // Shared by both runs: the reports for the rows are the same, and just the strict run adds a
  // closing line with the count. The value 1e999 is well formed but exceeds the range of a double,
  // hence its "out of range" instead of a plain bad number.
  const std::string problems =
      "polloss-sweep: standard input:2: '0' in column freq_ghz: the frequency is above 0 GHz\n"
      "polloss-sweep: standard input:3: '-5' in column tec_tecu: the electron content is 0 TECU "
      "or more\n"
      "polloss-sweep: standard input:4: bad direction 'left' in column direction (expected up "
      "or down)\n"
      "polloss-sweep: standard input:5: bad number 'abc' in column elevation_deg\n"
      "polloss-sweep: standard input:6: bad number '1e999' in column rain_atten_db (out of "
      "range)\n";
  EXPECT_EQ(strict.err, problems +
                            "polloss-sweep: standard input: 5 unreadable records: nothing "
                            "written (--keep-going writes the others)\n");
  Outcome lenient = runSweep({"-i", "-", "--keep-going", "-f", "csv"}, list);
  // The status stays 1 although a row was written, so a script can tell that the output is
  // incomplete.
  EXPECT_EQ(lenient.exitCode, 1);
  EXPECT_EQ(lenient.err, problems);
  // Drops the header line and expects exactly one row. If there were no newline, npos + 1 wraps to
  // 0 and the whole text is compared, which fails with a readable difference. With two equal
  // antennas at 15.34 dB and nothing else adding, the worst case is 6.02 dB lower (9.32) and the
  // random phase figure 3.01 dB lower (12.33).
  EXPECT_EQ(lenient.out.substr(lenient.out.find('\n') + 1),
            "3,3,RHCP,RHCP,1,30,1,0,5,0,up,-2.588597e-07,-0.50809747,0,,frequency,"
            "15.340212026069462,15.340212026069462,inf,9.319612112789837,12.32991206942965,"
            "-2.588597e-07,\n");

  // Some of the path's columns, and --columns mapping them like the others.
  Outcome half = runSweep({"-i", "-"},
                          "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,freq_ghz,tec_tecu\n"
                          "3,3,R,R,1,1\n");
  // An incomplete header is a fault in the input, so the status is 1, whereas an incomplete set of
  // path options on the command line gives 2.
  EXPECT_EQ(half.exitCode, 1);
  EXPECT_EQ(half.err,
            "polloss-sweep: standard input:1: a path needs all seven of its columns: the header "
            "names freq_ghz, tec_tecu, not elevation_deg, percent, rain_atten_db, bfield_ut, "
            "direction (0 in rain_atten_db is a clear sky, 0 in tec_tecu no rotation)\n"
            "polloss-sweep: standard input: 1 unreadable record: nothing written (--keep-going "
            "writes the others)\n");
  Outcome mapped =
      runSweep({"-i", "-", "--columns", "freq_ghz=f,direction=dir"},
               "xmit_ar_db,recr_ar_db,xmit_sense,recr_sense,f,elevation_deg,percent,rain_atten_db,"
               "tec_tecu,bfield_ut,dir\n3,3,R,R,1,30,1,0,5,0,up\n");
  EXPECT_EQ(mapped.exitCode, 0) << mapped.describe();
  // The lenient run's whole text, header included, is the reference: mapped columns come out under
  // the sweep's own names, not as f and dir. It also shows that CSV is the format when -f is
  // absent.
  EXPECT_EQ(mapped.out, lenient.out);
}

}  // namespace
}  // namespace polloss_test
