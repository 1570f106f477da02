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
  // What polloss_web_read_number finds (web/text_arguments.h), by its
  // number: the `reason` of the error a text argument that cannot be read
  // throws, which the page words its own way.
  const READINGS = ['ok', 'empty', 'control', 'syntax', 'digits', 'range'];
  // Most pairs lossBoundsArray hands the module at once (17 bytes each):
  // arrays of any length pass through one block of its memory.
  const BLOCK_PAIRS = 1 << 16;

  function outOfMemory(what) {
    return new Error(`polloss: the WebAssembly module ran out of memory (${what})`);
  }

  // `bytes` of the module's memory, or an Error when it has none left: every
  // allocation is checked before a byte is written.
  function allocate(bytes, what) {
    const at = wasm._malloc(bytes);
    if (at === 0) throw outOfMemory(what);
    return at;
  }

  // Two floats of scratch space for the C API's results.
  const scratch = allocate(8, 'its scratch space');
  const first = scratch >> 2;
  const second = first + 1;

  // Most quantiles stateLoss takes (POLLOSS_WEB_MAX_QUANTILES) and the room
  // for its results, taken once as the scratch space is: the probabilities
  // in, the figures (the relative tilt, then factor, dB and null flag of the
  // loss at the tilt, the two bounds, the mean and each quantile) and the
  // points on the sphere (seven doubles) out.
  const MAX_QUANTILES = 16;
  const STATE_VALUES = 1 + 3 * (4 + MAX_QUANTILES);
  const stateBlock = allocate(8 * 7 + 4 * (MAX_QUANTILES + STATE_VALUES), 'its scratch space');
  const sphereAt = stateBlock;
  const quantilesAt = stateBlock + 8 * 7;
  const valuesAt = quantilesAt + 4 * MAX_QUANTILES;

  const version = wasm.UTF8ToString(wasm._polloss_version());

  function statusText(status) {
    return wasm.UTF8ToString(wasm._polloss_status_text(status));
  }

  // An argument as an error message shows it: a text quoted with its
  // control characters escaped, cut after 40 characters.
  function describe(value) {
    if (typeof value === 'string') return JSON.stringify(value.length > 40 ? `${value.slice(0, 40)}…` : value);
    if (typeof value === 'number') return String(value);
    return value === null ? 'null' : typeof value;
  }

  function argumentError(ErrorType, reason, message) {
    const error = new ErrorType(message);
    error.reason = reason;
    return error;
  }

  // Calls fn(at, length) with `text` as UTF-8 bytes in the module's memory:
  // all its bytes, with their length, so that a NUL is one of its
  // characters, never its end.
  function withText(text, what, fn) {
    const length = wasm.lengthBytesUTF8(text);
    const at = allocate(length + 1, what);
    try {
      wasm.stringToUTF8(text, at, length + 1);
      return fn(at, length);
    } finally {
      wasm._free(at);
    }
  }

  // The float polloss reads for a number: a JavaScript number is the
  // decimal nearest to it; a text is read as the page's fields read one
  // (polloss_web_read_number: spaces at either end dropped, a plain decimal
  // of at most 27 significant digits, no control character). Beyond the
  // float range a RangeError, as polloss reports an input conversion error;
  // any other text or type a TypeError. Each error's `reason` says why:
  // 'range', 'empty', 'control', 'syntax', 'digits' or 'type'.
  //   toFloat(0.1) -> 0.10000000149011612     toFloat(' 1.5e1 ') -> 15
  //   toFloat(1e39), toFloat('1e400') -> RangeError
  //   toFloat('0x10'), toFloat('3\0'), toFloat(true) -> TypeError
  function toFloat(value, name = 'value') {
    if (typeof value === 'number') {
      const status = wasm._polloss_float_from_double(value, scratch);
      if (status === OUT_OF_RANGE) throw argumentError(RangeError, 'range', `${name} ${value}: ${statusText(status)}`);
      return wasm.HEAPF32[first];
    }
    if (typeof value !== 'string') {
      throw argumentError(TypeError, 'type', `${name} must be a number or a decimal text, not ${describe(value)}`);
    }
    const reading = withText(value, name, (at, length) => wasm._polloss_web_read_number(at, length, scratch));
    if (reading === 0) return wasm.HEAPF32[first];
    const reason = READINGS[reading];
    throw argumentError(reason === 'range' ? RangeError : TypeError, reason,
      `${name} ${describe(value)}: ${wasm.UTF8ToString(wasm._polloss_web_reading_text(reading))}`);
  }

  // Whether the senses are the same: true or false (1 or 0, as the C API
  // and the flags of lossBoundsArray have it), nothing else.
  function toSame(value, name = 'sameSense') {
    if (value === true || value === 1) return 1;
    if (value === false || value === 0) return 0;
    throw argumentError(TypeError, 'type', `${name} must be true or false, not ${describe(value)}`);
  }

  function pair(fn, xmitDb, recrDb, sameSense) {
    const x = toFloat(xmitDb, 'xmitDb');
    const r = toFloat(recrDb, 'recrDb');
    const same = toSame(sameSense);
    const status = fn(x, r, same, scratch, scratch + 4);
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
    const same = toSame(sameSense);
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
    const same = toSame(sameSense);
    const status = wasm._polloss_mean_loss(x, r, same, scratch);
    wasm._polloss_mean_factor(x, r, same, scratch + 4);
    return { lossDb: wasm.HEAPF32[first], factor: wasm.HEAPF32[second], status, message: statusText(status) };
  }

  // The words that stand for a linear state's axial ratio, lower case.
  const LINEAR_WORDS = new Set(['linear', 'inf']);

  // The axial ratio of a polarization state: +Infinity (linear) for
  // Infinity or the words 'linear' and 'inf' (any case, spaces at either end
  // dropped), else the float toFloat reads. A negative one is read here and
  // refused by stateLoss, where it is a fault of the state.
  //   toAxialRatio('linear') -> Infinity   toAxialRatio(' INF ') -> Infinity
  //   toAxialRatio('3') -> 3               toAxialRatio('lin') -> TypeError
  function toAxialRatio(value, name = 'axialRatioDb') {
    if (value === Infinity) return Infinity;
    if (typeof value === 'string' && LINEAR_WORDS.has(value.replace(/^ +| +$/g, '').toLowerCase())) return Infinity;
    return toFloat(value, name);
  }

  // Hands by their words, as polloss_web_state_pair numbers them (IEEE's
  // convention); looked up as the map's own keys only.
  const HANDS = new Map([['none', 0], ['right', 1], ['left', 2]]);
  // What polloss_web_state_fault finds, by its number.
  const STATE_FAULTS = [null, 'axialRatio', 'tilt', 'hand'];
  const FIGURES = ['atTilt', 'minLoss', 'maxLoss', 'mean'];

  function stateArguments(state, name) {
    if (state === null || typeof state !== 'object') {
      throw argumentError(TypeError, 'type', `${name} must be a state { axialRatioDb, tiltDeg, hand }, not ${describe(state)}`);
    }
    const hand = state.hand === undefined ? 'none' : state.hand;
    if (typeof hand !== 'string' || !HANDS.has(hand)) {
      throw argumentError(TypeError, 'type', `${name}.hand must be 'right', 'left' or 'none', not ${describe(hand)}`);
    }
    return [toAxialRatio(state.axialRatioDb, `${name}.axialRatioDb`), toFloat(state.tiltDeg ?? 0, `${name}.tiltDeg`),
      HANDS.get(hand)];
  }

  function figureAt(values, index) {
    const at = 1 + 3 * index;
    return { factor: values[at], lossDb: values[at + 1], crossPolarNull: values[at + 2] === 1 };
  }

  // The loss between two polarization states, both in the link frame (each
  // tilt from one reference line, clockwise as seen looking from the
  // transmitter along the direction of propagation; a receiver's data-sheet
  // tilt, measured facing the transmitter, enters negated). A state is
  // { axialRatioDb, tiltDeg, hand }: the axial ratio as toAxialRatio reads
  // it (Infinity or 'linear' for linear), the tilt as toFloat reads it, the
  // hand 'right' or 'left' in IEEE's convention ('none', or any, for
  // linear). Every figure is the model layer's float with its dB and whether
  // it is a cross-polar null; where the pair model has no value the physical
  // limit is given (opposite perfect circular antennas: 0, -Infinity dB, a
  // null). quantiles[i] is the factor the loss is worse than with
  // probability quantiles[i] over a random orientation. sphere has both
  // states on the Poincare sphere (s1, s2, s3; s3 > 0 right-hand) and the
  // angle 2 gamma between them in degrees: atTilt.factor is cos^2 gamma.
  // A state with a fault gives { ok: false, faults: { xmit, recr } }, each
  // 'axialRatio' (negative), 'tilt' or 'hand' (an ellipse needs one).
  //   stateLoss({ axialRatioDb: 'linear', tiltDeg: 45 }, { axialRatioDb: 'linear', tiltDeg: 0 }).atTilt
  //     -> { factor: 0.5, lossDb: -3.0102999210357666, crossPolarNull: false }
  //   stateLoss({ axialRatioDb: 0, hand: 'right' }, { axialRatioDb: 0, hand: 'left' }).maxLoss
  //     -> { factor: 0, lossDb: -Infinity, crossPolarNull: true }
  function stateLoss(xmit, recr, quantiles = [0.01, 0.5, 0.99]) {
    const x = stateArguments(xmit, 'xmit');
    const r = stateArguments(recr, 'recr');
    if (!Array.isArray(quantiles) || quantiles.length > MAX_QUANTILES) {
      throw argumentError(TypeError, 'type', `quantiles must be an Array of at most ${MAX_QUANTILES} probabilities`);
    }
    const qs = quantiles.map((q, i) => toFloat(q, `quantiles[${i}]`));
    qs.forEach((q, i) => {
      if (!(q >= 0 && q <= 1)) throw argumentError(RangeError, 'range', `quantiles[${i}] ${quantiles[i]} is no probability (0 to 1)`);
    });
    wasm.HEAPF32.set(qs, quantilesAt >> 2);
    const ok = wasm._polloss_web_state_pair(...x, ...r, quantilesAt, qs.length, valuesAt, sphereAt);
    if (ok !== 1) {
      const fault = (state) => STATE_FAULTS[wasm._polloss_web_state_fault(...state)];
      const faults = {};
      if (fault(x)) faults.xmit = fault(x);
      if (fault(r)) faults.recr = fault(r);
      return { ok: false, faults };
    }
    const values = wasm.HEAPF32.slice(valuesAt >> 2, (valuesAt >> 2) + 1 + 3 * (4 + qs.length));
    const sphere = Array.from(wasm.HEAPF64.subarray(sphereAt >> 3, (sphereAt >> 3) + 7));
    const result = { ok: true, relativeTiltDeg: values[0] };
    FIGURES.forEach((name, i) => { result[name] = figureAt(values, i); });
    result.quantiles = qs.map((q, i) => ({ q, ...figureAt(values, 4 + i) }));
    result.sphere = { xmit: sphere.slice(0, 3), recr: sphere.slice(3, 6), angleDeg: sphere[6] };
    return result;
  }

  // Room for polloss_web_path_budget's twelve doubles, taken once.
  const PATH_VALUES = 12;
  const pathAt = allocate(8 * PATH_VALUES, 'its scratch space');
  // What rainXpdOf's fault numbers name (calc/rain_depolarization.h).
  const RAIN_FAULTS = [null, 'frequency', 'elevation', 'tilt', 'percentage', 'attenuation'];
  const DIRECTIONS = new Map([['up', 0], ['down', 1]]);

  // A path quantity: a finite number, or a text read as a JavaScript number.
  function pathNumber(value, name) {
    const number = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
    if (typeof number !== 'number' || !Number.isFinite(number)) {
      throw argumentError(TypeError, 'type', `${name} must be a finite number, not ${describe(value)}`);
    }
    return number;
  }

  // The path between two states (both as stateLoss takes them): path is
  // { frequencyGhz, elevationDeg, percentage, attenuationDb, tecu,
  //   bFieldMicroT, direction } with the electron content in TECU (1e16
  // el/m^2), the average flux density along the up-link in microtesla
  // (signed) and direction 'up' or 'down'. Gives the Faraday rotation
  // (rad and degrees, in the link frame), the rain and ice XPD of ITU-R
  // P.618-14 (NaN with rainFault naming the input outside its validity), the
  // channels ('linear' at the transmitter's tilt when it is linear, else
  // 'circular') and the link's co-polar factor and loss with the rotation,
  // each part's XPD and the two isolations (worst case: fields in phase;
  // random phase: powers added), all in dB. Outside the rain method's
  // validity the isolations leave rain out. A faulty state or a rotation
  // that cannot be computed gives { ok: false }.
  //   pathBudget({ axialRatioDb: 'linear' }, { axialRatioDb: 'linear' }, { frequencyGhz: 1.6,
  //     elevationDeg: 30, percentage: 0.01, attenuationDb: 0, tecu: 300, bFieldMicroT: 62.83,
  //     direction: 'up' }).rotationRad -> 1.7376...
  function pathBudget(xmit, recr, path) {
    const x = stateArguments(xmit, 'xmit');
    const r = stateArguments(recr, 'recr');
    if (path === null || typeof path !== 'object') {
      throw argumentError(TypeError, 'type', `path must be an object, not ${describe(path)}`);
    }
    const direction = path.direction === undefined ? 'up' : path.direction;
    if (typeof direction !== 'string' || !DIRECTIONS.has(direction)) {
      throw argumentError(TypeError, 'type', `path.direction must be 'up' or 'down', not ${describe(direction)}`);
    }
    const numbers = ['frequencyGhz', 'elevationDeg', 'percentage', 'attenuationDb', 'tecu', 'bFieldMicroT']
      .map((name) => pathNumber(path[name], `path.${name}`));
    const ok = wasm._polloss_web_path_budget(...x, ...r, ...numbers, DIRECTIONS.get(direction), pathAt);
    if (ok !== 1) return { ok: false };
    const v = Array.from(wasm.HEAPF64.subarray(pathAt >> 3, (pathAt >> 3) + PATH_VALUES));
    return {
      ok: true,
      rotationRad: v[0],
      rotationDeg: v[0] * (180 / Math.PI),
      rainXpdDb: v[1],
      rainFault: RAIN_FAULTS[v[2]],
      rainTiltDeg: v[3],
      channels: v[4] === 1 ? 'linear' : 'circular',
      copolar: { factor: v[5], lossDb: v[6] },
      xmitXpdDb: v[7],
      recrXpdDb: v[8],
      faradayXpdDb: v[9],
      worstCaseXpdDb: v[10],
      randomPhaseXpdDb: v[11],
    };
  }

  // The ratios of lossBoundsArray as floats: a Float32Array as it is, an
  // Array read element by element as toFloat reads one.
  function floatArray(values, name) {
    if (values instanceof Float32Array) return values;
    if (!Array.isArray(values)) {
      throw argumentError(TypeError, 'type', `${name} must be a Float32Array or an Array, not ${describe(values)}`);
    }
    return Float32Array.from(values, (value, i) => toFloat(value, `${name}[${i}]`));
  }

  function flagArray(values, name) {
    if (values instanceof Uint8Array) return values;
    if (!Array.isArray(values)) {
      throw argumentError(TypeError, 'type', `${name} must be a Uint8Array or an Array, not ${describe(values)}`);
    }
    return Uint8Array.from(values, (value, i) => toSame(value, `${name}[${i}]`));
  }

  // lossBounds over arrays in one call: Float32Array ratios (used as they
  // are, or Arrays read as toFloat reads a number), a Uint8Array of
  // same-sense flags (nonzero: the same sense; or an Array of true and
  // false); returns the two Float32Arrays and how many pairs were
  // degenerate. The pairs pass through one block of the module's memory,
  // BLOCK_PAIRS at a time.
  function lossBoundsArray(xmitDb, recrDb, sameSense) {
    const xmit = floatArray(xmitDb, 'xmitDb');
    const recr = floatArray(recrDb, 'recrDb');
    const same = flagArray(sameSense, 'sameSense');
    const n = xmit.length;
    if (recr.length !== n || same.length !== n) throw new RangeError('arrays of different lengths');
    const minLossDb = new Float32Array(n);
    const maxLossDb = new Float32Array(n);
    const block = Math.max(1, Math.min(n, BLOCK_PAIRS));
    const base = allocate(17 * block, 'lossBoundsArray');
    let degenerate = 0;
    try {
      for (let start = 0; start < n; start += block) {
        const count = Math.min(block, n - start);
        const f = base >> 2;
        wasm.HEAPF32.set(xmit.subarray(start, start + count), f);
        wasm.HEAPF32.set(recr.subarray(start, start + count), f + block);
        wasm.HEAPU8.set(same.subarray(start, start + count), base + 16 * block);
        degenerate += wasm._polloss_loss_bounds_array(count, base, base + 4 * block, base + 16 * block,
                                                      base + 8 * block, base + 12 * block);
        minLossDb.set(wasm.HEAPF32.subarray(f + 2 * block, f + 2 * block + count), start);
        maxLossDb.set(wasm.HEAPF32.subarray(f + 3 * block, f + 3 * block + count), start);
      }
    } finally {
      wasm._free(base);
    }
    return { minLossDb, maxLossDb, degenerate };
  }

  // polloss's fixed-point field: `width` characters with `decimals`
  // decimals, as polloss prints its results (7 and 2).
  //   fixedField(-167.0913848876953) -> '-167.09'   fixedField(-0.001) -> '   0.00'
  function fixedField(value, width = 7, decimals = 2) {
    if (typeof value !== 'number') throw argumentError(TypeError, 'type', `value must be a number, not ${describe(value)}`);
    if (!Number.isInteger(width) || !Number.isInteger(decimals)) {
      throw argumentError(TypeError, 'type', 'width and decimals must be integers');
    }
    if (width < 0 || width > 20 || decimals < 0 || decimals > 12) return '';
    const at = wasm._polloss_web_fixed_field(value, width, decimals);
    if (at === 0) throw outOfMemory('fixedField');
    return wasm.UTF8ToString(at);
  }

  // The two lines polloss writes to standard error when it stops on a factor
  // (a zero or NaN one), or null when the factor has a dB value.
  //   mathReport(0) -> ['run-time error M6202: MATH', '- log10: SING error']
  function mathReport(factor) {
    if (typeof factor !== 'number') throw argumentError(TypeError, 'type', `factor must be a number, not ${describe(factor)}`);
    const number = wasm._polloss_web_math_number(factor);
    if (number === 0) return null;
    return [`run-time error M${number}: MATH`, `- ${wasm.UTF8ToString(wasm._polloss_web_math_text(factor))}`];
  }

  // The report polloss's dialogue ends with for a pair, or null: from its
  // own model, which has no value where the library gives a physical limit
  // (an axial ratio of 800 dB is linear here, NaN there).
  //   pollossReport(800, 3, true) -> ['run-time error M6201: MATH', '- log10: DOMAIN error']
  //   pollossReport(3, 3, true) -> null
  function pollossReport(xmitDb, recrDb, sameSense) {
    const r = pair((x, y, same, plus, minus) => {
      wasm._polloss_web_model_factors(x, y, same, plus, minus);
      return 0;
    }, xmitDb, recrDb, sameSense);
    return mathReport(r.a) || mathReport(r.b);
  }

  // The senses of a sweep, looked up as the map's own keys only.
  const SENSES = new Map([['both', 0], ['same', 1], ['opposite', 2]]);

  // An axis as a text: a string as it is, a number as JavaScript writes it.
  function axisText(value, name) {
    if (typeof value === 'string') return value;
    if (typeof value === 'number') return String(value);
    throw argumentError(TypeError, 'type', `${name} must be a text (a value or START:STOP:STEP), not ${describe(value)}`);
  }

  // Runs polloss-sweep's grid in the module; texts as the bridge numbers them.
  function runSweep(xmitAxis, recrAxis, senses, tiltAxis) {
    const relation = SENSES.get(senses);
    if (relation === undefined) {
      throw argumentError(TypeError, 'type', `senses must be 'both', 'same' or 'opposite', not ${describe(senses)}`);
    }
    const axes = [axisText(xmitAxis, 'xmitAxis'), axisText(recrAxis, 'recrAxis'), axisText(tiltAxis, 'tilt')];
    const text = (which) => wasm.UTF8ToString(wasm._polloss_web_sweep_text(which));
    const held = [];
    try {
      for (const axis of axes) {
        const length = wasm.lengthBytesUTF8(axis);
        const at = allocate(length + 1, 'the sweep\'s axes');
        held.push(at, length);
        wasm.stringToUTF8(axis, at, length + 1);
      }
      const swept = wasm._polloss_web_sweep(...held, relation);
      if (swept < 0) throw outOfMemory('the sweep');
      return { ok: swept === 1, text };
    } finally {
      for (let i = 0; i < held.length; i += 2) wasm._free(held[i]);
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
    if (!Number.isSafeInteger(tableRows) || tableRows < 0) {
      throw argumentError(TypeError, 'type', `tableRows must be a whole number of rows, not ${describe(tableRows)}`);
    }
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
    version, toFloat, lossBounds, lossFactors, lossAtTilt, meanLoss, lossBoundsArray, fixedField, mathReport, pollossReport,
    sweep, sweepCsv, toAxialRatio, stateLoss, pathBudget,
  });
}
