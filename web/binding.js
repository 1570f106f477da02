// The JavaScript interface to polloss's loss model. Every figure comes from
// the WebAssembly module, compiled from the sources polloss itself is built
// from and reached through the library's C API; nothing here computes a
// loss. Joined after the module's glue into polloss.js (the page) and
// polloss.mjs (Node.js and other pages), which call pollossInterface once
// the module is instantiated.
function pollossInterface(wasm) {
  'use strict';
  // The C API's polloss_status values.
  const OUT_OF_RANGE = 5;

  // Two floats of scratch space for the C API's results.
  const scratch = wasm._malloc(8);
  const first = scratch >> 2;
  const second = first + 1;

  const version = wasm.UTF8ToString(wasm._polloss_version());

  function statusText(status) {
    return wasm.UTF8ToString(wasm._polloss_status_text(status));
  }

  // The float polloss reads for the decimal nearest to `value` (a number or
  // a numeric string); beyond the float's range a RangeError, as polloss
  // reports an input conversion error.
  //   toFloat(0.1) -> 0.10000000149011612     toFloat(1e39) -> RangeError
  function toFloat(value, name) {
    const x = typeof value === 'number' ? value : Number(value);
    if (typeof value !== 'number' && (typeof value !== 'string' || value.trim() === '' || Number.isNaN(x))) {
      throw new TypeError(`${name} is not a number: ${String(value)}`);
    }
    const status = wasm._polloss_float_from_double(x, scratch);
    if (status === OUT_OF_RANGE) throw new RangeError(`${name} ${x}: ${statusText(status)}`);
    return wasm.HEAPF32[first];
  }

  function pair(fn, xmitDb, recrDb, sameSense) {
    const x = toFloat(xmitDb, 'xmitDb');
    const r = toFloat(recrDb, 'recrDb');
    const status = fn(x, r, sameSense ? 1 : 0, scratch, scratch + 4);
    return { a: wasm.HEAPF32[first], b: wasm.HEAPF32[second], status };
  }

  // The minimum and maximum loss in dB of one pair of antennas, bit for bit
  // the floats polloss computes: axial ratios in dB (rounded to float as
  // polloss reads a typed decimal) and whether the senses are the same. A
  // degenerate pair gives -Infinity (zero factor) or NaN (NaN factor) and a
  // nonzero status, as the C API does.
  //   lossBounds(3, 3, false) -> { minLossDb: -9.569945335388184,
  //                               maxLossDb: -167.0913848876953, status: 0, message: 'ok' }
  //   lossBounds(200, 200, true) -> { minLossDb: 0, maxLossDb: -Infinity, status: 3,
  //                                   message: 'the minus factor is zero (log10: SING error)' }
  function lossBounds(xmitDb, recrDb, sameSense) {
    const r = pair(wasm._polloss_loss_bounds, xmitDb, recrDb, sameSense);
    return { minLossDb: r.a, maxLossDb: r.b, status: r.status, message: statusText(r.status) };
  }

  // The two linear polarization factors behind lossBounds (1 is no loss):
  // factorPlus gives the minimum loss, factorMinus the maximum; crossPolarNull
  // says whether the maximum loss is deeper than the float model resolves
  // (polloss-sweep's "xpol_null").
  //   lossFactors(3, 3, true) -> { factorPlus: 0.9999999403953552, factorMinus: 0.8895907402038574,
  //                                crossPolarNull: false, status: 0, message: 'ok' }
  function lossFactors(xmitDb, recrDb, sameSense) {
    const r = pair(wasm._polloss_loss_factors, xmitDb, recrDb, sameSense);
    return {
      factorPlus: r.a,
      factorMinus: r.b,
      crossPolarNull: wasm._polloss_web_is_null(r.a, r.b) === 1,
      status: r.status,
      message: statusText(r.status),
    };
  }

  // The loss in dB when the major axes of the two ellipses are tiltDeg
  // degrees apart (polloss_loss_at_tilt), and its linear factor: at 0 the
  // minimum loss, at 90 the maximum, bit for bit. The tilt is rounded to
  // float as the ratios are.
  //   lossAtTilt(3, 3, false, 30) -> { lossDb: -10.81933307647705,
  //                                   factor: 0.08280692994594574, status: 0, message: 'ok' }
  function lossAtTilt(xmitDb, recrDb, sameSense, tiltDeg) {
    const x = toFloat(xmitDb, 'xmitDb');
    const r = toFloat(recrDb, 'recrDb');
    const t = toFloat(tiltDeg, 'tiltDeg');
    const same = sameSense ? 1 : 0;
    const status = wasm._polloss_loss_at_tilt(x, r, same, t, scratch);
    wasm._polloss_factor_at_tilt(x, r, same, t, scratch + 4);
    return { lossDb: wasm.HEAPF32[first], factor: wasm.HEAPF32[second], status, message: statusText(status) };
  }

  // The loss averaged over a uniformly random orientation
  // (polloss_mean_loss), and its factor.
  //   meanLoss(3, 3, false) -> { lossDb: -12.580245971679688, factor: 0.05520462244749069, status: 0, ... }
  function meanLoss(xmitDb, recrDb, sameSense) {
    const x = toFloat(xmitDb, 'xmitDb');
    const r = toFloat(recrDb, 'recrDb');
    const same = sameSense ? 1 : 0;
    const status = wasm._polloss_mean_loss(x, r, same, scratch);
    wasm._polloss_mean_factor(x, r, same, scratch + 4);
    return { lossDb: wasm.HEAPF32[first], factor: wasm.HEAPF32[second], status, message: statusText(status) };
  }

  // lossBounds over arrays in one call: Float32Array ratios (used as they
  // are), a Uint8Array of same-sense flags; returns the two Float32Arrays
  // and how many pairs were degenerate.
  function lossBoundsArray(xmitDb, recrDb, sameSense) {
    const n = xmitDb.length;
    if (recrDb.length !== n || sameSense.length !== n) throw new RangeError('arrays of different lengths');
    const bytes = n * 17;
    const base = wasm._malloc(Math.max(bytes, 1));
    try {
      const f = base >> 2;
      wasm.HEAPF32.set(xmitDb, f);
      wasm.HEAPF32.set(recrDb, f + n);
      wasm.HEAPU8.set(sameSense, base + 16 * n);
      const degenerate = wasm._polloss_loss_bounds_array(n, base, base + 4 * n, base + 16 * n,
                                                         base + 8 * n, base + 12 * n);
      return {
        minLossDb: wasm.HEAPF32.slice(f + 2 * n, f + 3 * n),
        maxLossDb: wasm.HEAPF32.slice(f + 3 * n, f + 4 * n),
        degenerate,
      };
    } finally {
      wasm._free(base);
    }
  }

  // polloss's fixed-point field: `width` characters with `decimals`
  // decimals, as polloss prints its results (7 and 2).
  //   fixedField(-167.0913848876953) -> '-167.09'   fixedField(-0.001) -> '   0.00'
  function fixedField(value, width = 7, decimals = 2) {
    return wasm.UTF8ToString(wasm._polloss_web_fixed_field(value, width, decimals));
  }

  // The two lines polloss writes to standard error when it stops on a factor
  // (a zero or NaN one), or null when the factor has a dB value.
  //   mathReport(0) -> ['run-time error M6202: MATH', '- log10: SING error']
  function mathReport(factor) {
    const number = wasm._polloss_web_math_number(factor);
    if (number === 0) return null;
    return [`run-time error M${number}: MATH`, `- ${wasm.UTF8ToString(wasm._polloss_web_math_text(factor))}`];
  }

  const SENSES = { both: 0, same: 1, opposite: 2 };

  // Runs polloss-sweep's grid in the module; texts as the bridge numbers them.
  function runSweep(xmitAxis, recrAxis, senses, tiltAxis) {
    if (!(senses in SENSES)) throw new TypeError(`senses must be 'both', 'same' or 'opposite', not ${senses}`);
    const text = (which) => wasm.UTF8ToString(wasm._polloss_web_sweep_text(which));
    const args = [String(xmitAxis), String(recrAxis), String(tiltAxis)].map((s) => {
      const size = wasm.lengthBytesUTF8(s) + 1;
      const at = wasm._malloc(size);
      wasm.stringToUTF8(s, at, size);
      return at;
    });
    try {
      const ok = wasm._polloss_web_sweep(args[0], args[1], args[2], SENSES[senses]) === 1;
      return { ok, text };
    } finally {
      args.forEach((at) => wasm._free(at));
    }
  }

  // The grid polloss-sweep computes for --xmit xmitAxis --recr recrAxis
  // --senses senses, and --tilt tilt unless tilt is '' (each axis a value or
  // START:STOP:STEP, as a string):
  //   { ok: true, rows, degenerateRows, csv, svg, summaryCsv, summary, firstRows, errors: {} }
  // csv, svg and summaryCsv are the very bytes polloss-sweep writes (-f csv,
  // --svg, --summary-file); summary holds the summary's records and
  // firstRows the first `tableRows` rows of the CSV, as objects keyed by the
  // CSV's heading with every field the CSV's text. When an axis cannot be read or the
  // grid is too large for a page: { ok: false, errors: { xmit, recr, tilt, grid } }
  // with polloss-sweep's message for each.
  //   sweep('3', '0:1:0.5', 'opposite').rows -> 3
  //   sweep('3', '3', 'opposite', { tilt: '0:90:45' }).rows -> 3
  //   sweep('0:2:0', '3', 'both').errors.xmit -> the zero STEP of --xmit
  function sweep(xmitAxis, recrAxis, senses = 'both', { tableRows = 0, tilt = '' } = {}) {
    const { ok, text } = runSweep(xmitAxis, recrAxis, senses, tilt);
    const errors = {};
    [['xmit', 0], ['recr', 1], ['grid', 2], ['tilt', 6]].forEach(([name, i]) => {
      const t = text(i);
      if (t) errors[name] = t;
    });
    if (!ok) return { ok, errors };
    const csv = text(3);
    return {
      ok,
      errors,
      rows: wasm._polloss_web_sweep_count(0),
      degenerateRows: wasm._polloss_web_sweep_count(1),
      csv,
      svg: text(4),
      summaryCsv: text(5),
      summary: csvObjects(text(5)),
      firstRows: csvObjects(leadingLines(csv, tableRows + 1)),
    };
  }

  // The first `count` lines of `text`, each with its LF.
  function leadingLines(text, count) {
    let end = 0;
    for (let i = 0; i < count && end < text.length; i++) {
      const lf = text.indexOf('\n', end);
      end = lf < 0 ? text.length : lf + 1;
    }
    return text.slice(0, end);
  }

  // A grid's CSV or its summary (numbers and words: no field is quoted) as
  // objects.
  function csvObjects(csv) {
    const [head, ...lines] = csv.split('\n').filter((line) => line !== '');
    if (head === undefined) return [];
    const names = head.split(',');
    return lines.map((line) => Object.fromEntries(line.split(',').map((field, i) => [names[i], field])));
  }

  // Just the CSV of sweep(): exactly the bytes of
  //   polloss-sweep --xmit xmitAxis --recr recrAxis --senses senses [--tilt tilt] -f csv
  // or an Error with polloss-sweep's message.
  //   sweepCsv('3', '3', 'opposite')
  //     -> 'xmit_ar_db,recr_ar_db,senses,min_loss_db,max_loss_db,note\n3,3,opposite,-9.569945,-167.09138,xpol_null\n'
  function sweepCsv(xmitAxis, recrAxis, senses = 'both', tilt = '') {
    const { ok, text } = runSweep(xmitAxis, recrAxis, senses, tilt);
    if (!ok) throw new Error(text(0) || text(1) || text(6) || text(2));
    return text(3);
  }

  return Object.freeze({
    version, toFloat, lossBounds, lossFactors, lossAtTilt, meanLoss, lossBoundsArray, fixedField, mathReport,
    sweep, sweepCsv,
  });
}
