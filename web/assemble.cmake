# Assembles the site in SITE from the compiled module's script (GLUE), the
# interface over it (BINDING) and the page's files (PAGE_DIR):
#   polloss.js   classic script for the page: sets pollossReady, a promise
#                of the interface
#   polloss.mjs  ES module for Node.js and other pages: the same interface
#                as named exports, ready once the import resolves
file(MAKE_DIRECTORY ${SITE})
file(READ ${GLUE} glue)
file(READ ${BINDING} binding)
set(banner "// polloss's loss model in WebAssembly, with its JavaScript interface.\n")
file(WRITE ${SITE}/polloss.js "${banner}${glue}\n${binding}
var pollossReady = createPollossWasm().then(pollossInterface);\n")
file(WRITE ${SITE}/polloss.mjs "${banner}${glue}\n${binding}
const polloss = pollossInterface(await createPollossWasm());
export const {
  version, toFloat, lossBounds, lossFactors, lossAtTilt, meanLoss, lossBoundsArray, fixedField, mathReport,
  sweep, sweepCsv, toAxialRatio, stateLoss,
} = polloss;
export default polloss;\n")
foreach(f index.html app.js style.css)
  configure_file(${PAGE_DIR}/${f} ${SITE}/${f} COPYONLY)
endforeach()
