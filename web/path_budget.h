// The page's path between the two antennas: the Faraday rotation from the
// electron content, the field and the frequency, the rain and ice XPD, and
// the link's co-polar loss and isolation, from the model layer's
// linkPathBudgetOf (calc/link_path.h: the units, the channels and rain left
// out where its method does not hold, shared with polloss-sweep), so that
// the page gives the bits the library and the sweep give. A plain C entry point for the
// WebAssembly module's exports; it neither throws nor allocates.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Where polloss_web_path_budget writes each figure, in its doubles.
#define POLLOSS_WEB_PATH_ROTATION 0       /* Omega, rad, in the link frame */
#define POLLOSS_WEB_PATH_RAIN_XPD 1       /* P.618's XPD_p, dB; NaN outside its validity */
#define POLLOSS_WEB_PATH_RAIN_FAULT 2     /* calc's RainXpdFault, 0 for none */
#define POLLOSS_WEB_PATH_RAIN_TILT 3      /* the tau it used, degrees */
#define POLLOSS_WEB_PATH_LINEAR_BASIS 4   /* 1: linear channels, 0: circular */
#define POLLOSS_WEB_PATH_COPOLAR_FACTOR 5 /* the model's float */
#define POLLOSS_WEB_PATH_COPOLAR_DB 6     /* its dB (factorToDbQuiet) */
#define POLLOSS_WEB_PATH_XMIT_XPD 7
#define POLLOSS_WEB_PATH_RECR_XPD 8
#define POLLOSS_WEB_PATH_FARADAY_XPD 9
#define POLLOSS_WEB_PATH_WORST_CASE 10   /* isolation, fields in phase */
#define POLLOSS_WEB_PATH_RANDOM_PHASE 11 /* isolation, powers added */
#define POLLOSS_WEB_PATH_VALUES 12

// The budget of two states (link frame, hands numbered as
// polloss_web_state_pair numbers them) over a path given in the page's
// units: frequency in GHz, elevation in degrees, p in %, A_p in dB, the
// electron content in TECU (1e16 el/m^2), the average flux density along the
// up-link in microtesla (signed), and the direction (0 up, 1 down), as
// linkPathBudgetOf takes them. The channels are linear, at the
// transmitter's tilt, when the transmitter is linear, else circular (tau 45
// degrees). The rain XPD enters the isolation only where P.618's method is
// valid (4 to 55 GHz, 0 to 60 degrees, 0.001 to 1 %); outside it the
// isolation is the antennas' and the rotation's alone, and RAIN_FAULT says
// why. Returns 1; 0, every value NaN, when a state has a fault or the
// rotation cannot be computed (a frequency that is not positive, a negative
// electron content, a value that is not finite or a direction that is
// neither).
//   linear at 0 both, 1.6 GHz, 30 deg, 0.01 %, 0 dB, 30 TECU, 62.83 uT, up
//     -> rotation 1.737642 rad, rain fault 1 (frequency), linear channels,
//        co-polar factor cos^2(99.56 deg) = 0.0276
int polloss_web_path_budget(float xmitAxialRatioDb, float xmitTiltDeg, int xmitHand,
                            float recrAxialRatioDb, float recrTiltDeg, int recrHand,
                            double frequencyGhz, double elevationDeg, double percentage,
                            double attenuationDb, double tecu, double fieldMicrotesla,
                            int direction, double* values);

#ifdef __cplusplus
}
#endif
