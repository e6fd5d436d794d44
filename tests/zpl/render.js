// Renders a batch of ZPL jobs to PNG with zpl-renderer-js, one process for the whole batch.
// Usage: node render.js jobs.json, where jobs.json lists
// {"zpl": file, "png": file, "widthMm": n, "heightMm": n, "dotsPerMm": n}.
'use strict';
const fs = require('fs');
const path = require('path');

(async () => {
  const { api } = await require(path.join(__dirname, 'node_modules', 'zpl-renderer-js')).ready;
  const jobs = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
  for (const job of jobs) {
    const zpl = fs.readFileSync(job.zpl, 'latin1');
    const png = await api.zplToBase64Async(zpl, job.widthMm, job.heightMm, job.dotsPerMm);
    fs.writeFileSync(job.png, Buffer.from(png, 'base64'));
  }
})().catch((e) => {
  console.error(e && e.stack ? e.stack : String(e));
  process.exit(1);
});
