# Installs the ZPL renderer from the committed package-lock.json: cmake -DNPM=npm -DDIR=tests/zpl
# -P npm-ci.cmake. A failure (no network, say) does not stop the build: it is reported, the next
# build tries again, and the ZPL tests say how to install the renderer by hand.
execute_process(COMMAND ${NPM} ci --no-audit --no-fund --loglevel=error
  WORKING_DIRECTORY ${DIR} RESULT_VARIABLE result)
if(result EQUAL 0)
  # npm writes this file itself; touched so that the build sees it newer than the lock file.
  file(TOUCH ${DIR}/node_modules/.package-lock.json)
else()
  message(WARNING "npm ci in ${DIR} failed (${result}): the ZPL tests will fail until the ZPL "
                  "renderer is installed (run `npm ci` there, or build the zpl_renderer target again)")
endif()
